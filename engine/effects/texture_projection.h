// Texture projectors and the copies of them that meshes carry: the projector record (the table's and
// each mesh entry's), a mesh's nine entries with their flags, and the (p, c) pipeline numbering.
#pragma once
#include "core/object_table.h"
#include "d3dx/d3dx_types.h"
#include "mesh/mesh_effect_blocks.h"

#include <cstdint>

void TextureProjectionRecordInit(TextureProjectionRecord& record);
void TextureProjectionRecordReset(TextureProjectionRecord& record);
// The member number n (1..44) of a pair with 1 <= p + c <= 8, else 0.
int TextureProjectionMemberNumber(int p, int c);
