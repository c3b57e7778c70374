// What the ordinary and six-degree-of-freedom joints share, and the tables' release.
#pragma once
#include "physx/physx.h"

constexpr float kPhysxDegToRad = 0.017453292519943295f;

void PhysxJointTableRelease();
void PhysxJoint6DOFTableRelease();

// Limit planes that let the joint slide from a to b along its axis, measured from its anchor now.
void PhysxJointAxisLimitPlanes(NxJoint& joint, float a, float b);
// Four limit planes boxing the anchor in world x (a, b) and z (c, d).
void PhysxJointBoxLimitPlanes(NxJoint& joint, float a, float b, float c, float d);

// Projection modes 0 (none), 1 (point, with distance and, where the kind has one, the angle in
// degrees) and 2 (linear, with distance, where the kind offers it); other modes change nothing.
template <class Desc>
void PhysxJointProjectionSet(Desc& d, int mode, float distance, float angle, bool linearMode) {
    if (mode == 0) {
        d.projectionMode = NX_JPM_NONE;
    } else if (mode == 1) {
        d.projectionMode = NX_JPM_POINT_MINDIST;
        d.projectionDistance = distance;
        if constexpr (requires { d.projectionAngle; }) d.projectionAngle = angle * kPhysxDegToRad;
    } else if (mode == 2 && linearMode) {
        d.projectionMode = NX_JPM_LINEAR_MINDIST;
        d.projectionDistance = distance;
    }
}
