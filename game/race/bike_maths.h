// The vector and quaternion steps the bike and weapon routines share, on the records' float arrays
// and the engine's D3DX types (defined with the movement model).
#pragma once
#include "KestraneEngine2.h"

namespace drovane::bikemaths {

D3DXVECTOR3 V(const float* f);
D3DXQUATERNION Q(const float* f);
void Put(float* out, const D3DXVECTOR3& v);
void Put(float* out, const D3DXQUATERNION& q);
D3DXQUATERNION Euler(float x, float y, float z);
// a x b: the rotation a followed by b.
D3DXQUATERNION Mul(const D3DXQUATERNION& a, const D3DXQUATERNION& b);
D3DXVECTOR3 Rot(const D3DXQUATERNION& q, const D3DXVECTOR3& v);
D3DXQUATERNION Slerp(const D3DXQUATERNION& a, const D3DXQUATERNION& b, float t);
float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b);

} // namespace drovane::bikemaths
