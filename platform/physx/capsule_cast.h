// Inside the layer: a capsule swept against one triangle, for the character controllers.
#pragma once
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

namespace nxdetail {

// The capsule at `from` moving by `motion` against the triangle `corners` (rounded by `margin`),
// found as Bullet's convex cast finds it: conservative advancement to within a millimetre, no hit
// when the motion leaves the nearest feature or the first touch is past the motion's end. Closest
// points come from the capsule's core segment, not GJK; a start inside the triangle is left to
// Bullet's cast. On a hit: the fraction of the motion, the normal from the triangle towards the
// capsule and the touched point on the triangle.
bool capsuleTriangleCast(const btCapsuleShape& capsule, const btTransform& from, const btVector3& motion,
                         const btVector3 corners[3], btScalar margin, btScalar& fraction, btVector3& normal,
                         btVector3& point);

// The same through Bullet's own convex cast (GJK and EPA).
bool capsuleTriangleCastByBullet(const btCapsuleShape& capsule, const btTransform& from,
                                 const btVector3& motion, const btVector3 corners[3], btScalar margin,
                                 btScalar& fraction, btVector3& normal, btVector3& point);

} // namespace nxdetail
