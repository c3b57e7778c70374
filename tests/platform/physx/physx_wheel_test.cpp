// Wheel shapes: the tire curve, a suspension compressing under its load, and a four-wheeled body
// rolling down a slope on its wheels.
#include <cmath>
#include <vector>

#include "physx_fixture.h"

namespace {

TEST(TireFunction, CurveThroughExtremumToAsymptote) {
    NxTireFunctionDesc t;
    t.extremumSlip = 1, t.extremumValue = 0.02f, t.asymptoteSlip = 2, t.asymptoteValue = 0.01f;
    EXPECT_FLOAT_EQ(t.hermiteEval(0), 0);
    EXPECT_FLOAT_EQ(t.hermiteEval(1), 0.02f);
    EXPECT_FLOAT_EQ(t.hermiteEval(2), 0.01f);
    EXPECT_FLOAT_EQ(t.hermiteEval(7), 0.01f);
    EXPECT_FLOAT_EQ(t.hermiteEval(-0.5f), -t.hermiteEval(0.5f));
    EXPECT_GT(t.hermiteEval(0.5f), t.hermiteEval(0.25f)); // rising to the extremum
    EXPECT_GT(t.hermiteEval(1.2f), t.hermiteEval(1.8f));  // falling to the asymptote
    EXPECT_TRUE(t.isValid());
    t.asymptoteSlip = 0.5f;
    EXPECT_FALSE(t.isValid());
}

class WheelTest : public PhysxTest {
  protected:
    // A 2 x 0.5 x 4 box with a wheel near each corner, forward along its z.
    NxActor* Car(const NxMat34& pose, NxReal density, NxReal spring, std::vector<NxWheelShape*>& wheels) {
        NxBoxShapeDesc box;
        box.dimensions = NxVec3(1, 0.25f, 2);
        NxBodyDesc body;
        NxActorDesc a;
        a.shapes.pushBack(&box);
        a.body = &body;
        a.density = density;
        a.globalPose = pose;
        NxActor* car = scene->createActor(a);
        for (int i = 0; i < 4; ++i) {
            NxWheelShapeDesc w;
            w.localPose.t = NxVec3(i & 1 ? 0.9f : -0.9f, -0.25f, i & 2 ? 1.6f : -1.6f);
            w.radius = 0.4f;
            w.suspensionTravel = 0.5f;
            w.suspension = NxSpringDesc(spring, spring / 10, 0);
            w.inverseWheelMass = 0.5f;
            wheels.push_back(static_cast<NxWheelShape*>(car->createShape(w)));
        }
        return car;
    }
};

TEST_F(WheelTest, SuspensionCompressesUnderItsLoad) {
    Plane(0);
    std::vector<NxWheelShape*> light, heavy;
    NxActor* a = Car(NxMat34(NxMat33(), NxVec3(0, 1.2f, 0)), 100, 4000, light);
    NxActor* b = Car(NxMat34(NxMat33(), NxVec3(5, 1.2f, 0)), 150, 4000, heavy);
    ASSERT_EQ(light.size(), 4u);
    for (NxWheelShape* w : light)
        ASSERT_NE(w, nullptr);
    EXPECT_NE(light[0]->isWheel(), nullptr);
    EXPECT_EQ(a->getNbShapes(), 1u); // wheels are not collision shapes
    Run(240);
    NxReal sumA = 0, sumB = 0, posA = 0, posB = 0;
    NxWheelContactData c;
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(light[i]->getContact(c), nullptr);
        sumA += c.contactForce, posA += c.contactPosition;
        ASSERT_NE(heavy[i]->getContact(c), nullptr);
        sumB += c.contactForce, posB += c.contactPosition;
        EXPECT_NEAR(c.contactNormal.y, 1, 1e-3f);
    }
    EXPECT_NEAR(sumA, a->getMass() * 9.8f, a->getMass() * 0.5f); // the wheels carry the body
    EXPECT_NEAR(sumB, b->getMass() * 9.8f, b->getMass() * 0.5f);
    // spring x compression = load: the heavier body sits lower on its springs.
    NxReal compressionA = 0.5f - posA / 4, compressionB = 0.5f - posB / 4;
    EXPECT_NEAR(compressionA, a->getMass() * 9.8f / 4 / 4000, 0.05f);
    EXPECT_GT(compressionB, compressionA * 1.3f);
    EXPECT_LT(b->getGlobalPosition().y, a->getGlobalPosition().y);
    EXPECT_GT(a->getGlobalPosition().y, 0.25f + 0.4f); // the body never touches the floor

    // Without ground there is no contact and the data reads zero.
    for (NxWheelShape* w : light)
        w->setSuspensionTravel(0);
    Run(1);
    NxShape* s = light[0]->getContact(c);
    EXPECT_EQ(s == nullptr, c.contactForce == 0);
}

// Dropped onto flat ground, a body settles on its wheels without creeping sideways (its free
// wheels may still roll it along). Tires that gripped between the suspension pushes chased the
// turns each push gave the body, and it slid sideways at about 0.17 m/s for good.
TEST_F(WheelTest, SettlesAfterLandingWithoutCreepingSideways) {
    Plane(0);
    std::vector<NxWheelShape*> wheels;
    NxActor* car = Car(NxMat34(NxMat33(), NxVec3(0, 1.5f, 0)), 10, 700, wheels);
    Run(240);
    const NxVec3 p = car->getGlobalPosition();
    Run(60);
    EXPECT_LT(std::fabs(car->getLinearVelocity().x), 0.005f);
    EXPECT_LT(std::fabs(car->getGlobalPosition().x - p.x), 0.005f);
    EXPECT_LT(std::fabs(car->getLinearVelocity().y), 0.005f);
    EXPECT_LT(car->getAngularVelocity().magnitude(), 0.005f);
    NxWheelContactData c;
    for (NxWheelShape* w : wheels)
        EXPECT_NE(w->getContact(c), nullptr);
}

TEST_F(WheelTest, RollsDownASlopeOnItsWheels) {
    NxReal slope = 0.15f;
    NxPlaneShapeDesc plane;
    plane.normal = NxVec3(std::sin(slope), std::cos(slope), 0); // falls away towards +x
    NxActorDesc pa;
    pa.shapes.pushBack(&plane);
    scene->createActor(pa);
    NxMat33 yaw, tilt;
    yaw.rotY(NxPi / 2); // forward (z) along +x
    tilt.rotZ(-slope);
    std::vector<NxWheelShape*> wheels;
    NxActor* car = Car(NxMat34(tilt * yaw, NxVec3(0, 1.1f, 0)), 100, 4000, wheels);
    Run(180);
    NxVec3 p = car->getGlobalPosition();
    EXPECT_GT(p.x, 1.5f);            // rolled down
    EXPECT_LT(std::fabs(p.z), 0.5f); // the tires hold it sideways
    NxWheelContactData c;
    for (NxWheelShape* w : wheels) {
        EXPECT_NE(w->getContact(c), nullptr);
        EXPECT_GT(std::fabs(w->getAxleSpeed()), 1.0f); // the wheels turn with the ground
    }
    // Braking hard stops the wheels and the car slows.
    NxReal before = car->getLinearVelocity().magnitude();
    for (NxWheelShape* w : wheels)
        w->setBrakeTorque(5000);
    Run(60);
    EXPECT_LT(car->getLinearVelocity().magnitude(), before);

    scene->releaseActor(*car); // takes its wheels along
    EXPECT_TRUE(wheels[0]->isReleased());
    Run(1);
}

} // namespace
