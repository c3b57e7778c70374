// The OpenGL back end's queries.
#include "d3d11/gl_queries.h"

#include <epoxy/gl.h>

#include <cstring>

namespace d3d11::detail {
namespace {

// GL's counter for each field of D3D11_QUERY_DATA_PIPELINE_STATISTICS, in field order.
const GLenum kStatistics[QueryState::kCounters] = {GL_VERTICES_SUBMITTED_ARB,
                                                   GL_PRIMITIVES_SUBMITTED_ARB,
                                                   GL_VERTEX_SHADER_INVOCATIONS_ARB,
                                                   GL_GEOMETRY_SHADER_INVOCATIONS,
                                                   GL_GEOMETRY_SHADER_PRIMITIVES_EMITTED_ARB,
                                                   GL_CLIPPING_INPUT_PRIMITIVES_ARB,
                                                   GL_CLIPPING_OUTPUT_PRIMITIVES_ARB,
                                                   GL_FRAGMENT_SHADER_INVOCATIONS_ARB,
                                                   GL_TESS_CONTROL_SHADER_PATCHES_ARB,
                                                   GL_TESS_EVALUATION_SHADER_INVOCATIONS_ARB,
                                                   GL_COMPUTE_SHADER_INVOCATIONS_ARB};

constexpr UINT64 kNanoseconds = 1000000000ull; // GL_TIMESTAMP's unit

// The GL targets a query counts with, and how many.
int Targets(const QueryState& q, bool statistics, const GLenum** targets) {
    // These are static because the caller keeps the returned pointer after this function ends.
    static const GLenum kSamples = GL_SAMPLES_PASSED, kAny = GL_ANY_SAMPLES_PASSED, kTime = GL_TIMESTAMP;
    switch (q.type) {
    case D3D11_QUERY_OCCLUSION:
        *targets = &kSamples;
        return 1;
    case D3D11_QUERY_OCCLUSION_PREDICATE:
        *targets = &kAny;
        return 1;
    case D3D11_QUERY_TIMESTAMP:
        *targets = &kTime;
        return 1;
    case D3D11_QUERY_PIPELINE_STATISTICS:
        *targets = kStatistics;
        // Without the extension the count is 0, so no names are made, Begin does nothing and Data
        // hands back zeros.
        return statistics ? QueryState::kCounters : 0;
    default:
        return 0;
    }
}

// GL counts samples for one query at a time, whichever of the sample targets it uses.
size_t Slot(const QueryState& q) {
    // The result indexes running_, so a predicate (5) and an occlusion query (1) meet in entry 1
    // and each displaces the other.
    return q.type == D3D11_QUERY_OCCLUSION_PREDICATE ? D3D11_QUERY_OCCLUSION : q.type;
}

} // namespace

GlQueries::GlQueries() : statistics_(epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) {}

// Names only: Mesa's glCreateQueries refuses the statistics targets, and a name takes its target at
// its first use anyway.
void GlQueries::Create(QueryState& q) {
    const GLenum* targets = nullptr;
    // Kinds with no target keep their names at 0, which Ready and Data read as "no counter here".
    if (int n = Targets(q, statistics_, &targets)) glGenQueries(n, q.gl.data());
}

void GlQueries::Destroy(QueryState& q) {
    // A query destroyed while counting is ended first, or running_ would keep a pointer to a dead
    // object.
    if (running_[Slot(q)] == &q) End(q);
    for (GLuint& name : q.gl)
        if (name) glDeleteQueries(1, &name), name = 0;
    if (q.fence) glDeleteSync(static_cast<GLsync>(q.fence));
    q.fence = nullptr;
}

void GlQueries::Begin(QueryState& q) {
    const GLenum* targets = nullptr;
    int n = Targets(q, statistics_, &targets);
    if (n == 0) return;
    // Another query of the kind still counting stops here; what it counted so far is its result.
    if (QueryState* other = running_[Slot(q)]; other && other != &q) End(*other);
    for (int i = 0; i < n; ++i)
        glBeginQuery(targets[i], q.gl[size_t(i)]);
    running_[Slot(q)] = &q;
}

void GlQueries::End(QueryState& q) {
    if (q.type == D3D11_QUERY_TIMESTAMP) {
        // A timestamp has no span to count: End alone asks GL to record the time once earlier
        // commands have finished.
        glQueryCounter(q.gl[0], GL_TIMESTAMP);
        return;
    }
    if (q.type == D3D11_QUERY_EVENT) {
        // An event can be ended again; the new fence replaces the old one, which would otherwise
        // leak.
        if (q.fence) glDeleteSync(static_cast<GLsync>(q.fence));
        q.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        return;
    }
    // A query that Begin already stopped in favour of another has nothing left to end. With
    // occlusion queries A then B begun, entry 1 holds B; a later End(A) must return here, because
    // glEndQuery names only a target and would stop B.
    if (running_[Slot(q)] != &q) return;
    const GLenum* targets = nullptr;
    int n = Targets(q, statistics_, &targets);
    for (int i = 0; i < n; ++i)
        glEndQuery(targets[i]);
    running_[Slot(q)] = nullptr;
}

bool GlQueries::Ready(QueryState& q) {
    if (q.type == D3D11_QUERY_EVENT) {
        if (!q.fence) return true;
        // A zero timeout makes this a poll. The flags ask for no flush, so Data does that itself;
        // a timeout or a failed wait both count as not ready.
        GLenum r = glClientWaitSync(static_cast<GLsync>(q.fence), 0, 0);
        return r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED;
    }
    for (GLuint name : q.gl) {
        // Unused names are skipped, so a disjoint query, which has none, is ready at once.
        if (!name) continue;
        GLuint available = GL_FALSE;
        glGetQueryObjectuiv(name, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) return false;
    }
    return true;
}

HRESULT GlQueries::Data(QueryState& q, void* data, bool flush) {
    if (!Ready(q)) {
        if (!flush) return S_FALSE;
        // Commands still queued on the client side might never finish however often the caller
        // polls, so they are pushed out before one more try.
        glFlush();
        if (!Ready(q)) return S_FALSE;
    }
    switch (q.type) {
    case D3D11_QUERY_EVENT: {
        BOOL done = TRUE;
        std::memcpy(data, &done, sizeof done);
        break;
    }
    case D3D11_QUERY_OCCLUSION:
    case D3D11_QUERY_TIMESTAMP: {
        GLuint64 v = 0;
        // Reading GL_QUERY_RESULT would block on an unfinished query; Ready has already ruled that
        // out.
        glGetQueryObjectui64v(q.gl[0], GL_QUERY_RESULT, &v);
        UINT64 out = v;
        std::memcpy(data, &out, sizeof out);
        break;
    }
    case D3D11_QUERY_OCCLUSION_PREDICATE: {
        GLuint v = 0;
        glGetQueryObjectuiv(q.gl[0], GL_QUERY_RESULT, &v);
        BOOL any = v ? TRUE : FALSE;
        std::memcpy(data, &any, sizeof any);
        break;
    }
    case D3D11_QUERY_PIPELINE_STATISTICS: {
        // Counters without a GL name stay at zero.
        UINT64 counts[QueryState::kCounters] = {};
        for (int i = 0; i < QueryState::kCounters; ++i)
            if (q.gl[size_t(i)]) {
                GLuint64 v = 0;
                glGetQueryObjectui64v(q.gl[size_t(i)], GL_QUERY_RESULT, &v);
                counts[i] = v;
            }
        // The array is copied over the struct as a whole, so its eleven 64-bit values must match
        // the fields in size as well as order.
        static_assert(sizeof counts == sizeof(D3D11_QUERY_DATA_PIPELINE_STATISTICS));
        std::memcpy(data, counts, sizeof counts);
        break;
    }
    case D3D11_QUERY_TIMESTAMP_DISJOINT: {
        // No GL call is needed, as the tick rate is fixed: timestamps 2,000,000 apart divided by
        // this frequency give 0.002 seconds.
        D3D11_QUERY_DATA_TIMESTAMP_DISJOINT d{kNanoseconds, FALSE};
        std::memcpy(data, &d, sizeof d);
        break;
    }
    }
    return S_OK;
}

} // namespace d3d11::detail
