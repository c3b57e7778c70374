// The OpenGL back end's queries: occlusion through GL_SAMPLES_PASSED and GL_ANY_SAMPLES_PASSED, pipeline
// statistics through ARB_pipeline_statistics_query, timestamps through GL_TIMESTAMP, events through
// fences. The device's context must be current for every call.
#pragma once
#include <array>

#include "d3d11/internal.h"

namespace d3d11::detail {

class GlQueries {
  public:
    GlQueries();
    void Create(QueryState& q);
    void Destroy(QueryState& q);
    void Begin(QueryState& q);
    void End(QueryState& q);
    HRESULT Data(QueryState& q, void* data, bool flush);

  private:
    bool Ready(QueryState& q);
    bool statistics_ = false;
    // GL counts one query of a kind at a time (occlusion and predicates share one): the query now
    // counting, by D3D11_QUERY.
    std::array<QueryState*, 6> running_{};
};

} // namespace d3d11::detail
