// Wheels and tire-force descriptors through the engine interface, with real steps: a four-wheeled
// body on the ground, the descriptor tables, the visual wheels and the handles.
#include "mesh/mesh_record.h"
#include "physics_fixture.h"

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <tuple>

using physicstest::PhysicsTest;

namespace {

// The D3DX calls take radians, while the wheel interface gives steering and roll in degrees, so
// the tests convert with this.
constexpr float kPi = 3.14159265358979323846f;

// Fixture for the wheel tests. It supplies the wheel mesh, a running scene with known gravity, a
// standard car and one shared descriptor of each sort, made when first needed.
class EngineWheelTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        std::filesystem::path to = "_res/default/Primitives/wheel/wheel.bin";
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(oldDir_ + "/_res/default/Primitives/wheel/wheel.bin", to,
                                   std::filesystem::copy_options::overwrite_existing);
        // The hook has to run before StartPhysics, so that a derived fixture can write the table
        // sizes the start reads.
        Limits();
        ASSERT_TRUE(StartPhysics());
        D3DXVECTOR3 g(0, -9.8f, 0); // scene settings outlive a run; some cases turn gravity off
        iPhysxGlobalGravitySet(&g);
    }
    virtual void Limits() {}

    // A 2 x 0.5 x 4 body of 40 kg on four wheels of radius 0.4 with 0.3 of travel, its nose along +z.
    struct Car {
        PHYSXACTOR* body = nullptr;
        PHYSXWHEEL* wheels[4] = {};
    };
    // Leaving lng or lat null picks the shared descriptors. The position comes by value because
    // the create wants a pointer it can modify.
    Car CarCreate(D3DXVECTOR3 at, D3DXQUATERNION q = D3DXQUATERNION(0, 0, 0, 1), bool visual = false,
                  PHYSXWHEELTYREFORCELONGDESC* lng = nullptr, PHYSXWHEELTYREFORCELATDESC* lat = nullptr) {
        Car car;
        D3DXVECTOR3 size(2, 0.5f, 4);
        // The mass follows from the volume and the density of 10: 2 x 0.5 x 4 = 4, times 10 gives
        // 40.
        car.body = iPhysxActorBoxCreate(&at, &q, &size, 10, material, mask, 0, false);
        // Must come before the loop, which reads desc, longDesc and latDesc; a null descriptor
        // would make every wheel create fail.
        EnsureDescriptors();
        // Wheels 0 and 1 are the front pair at z 1.5, wheels 2 and 3 the rear pair. Their y of
        // -0.25 is the underside of the 0.5 high body.
        const D3DXVECTOR3 corners[4] = {
            {-1, -0.25f, 1.5f}, {1, -0.25f, 1.5f}, {-1, -0.25f, -1.5f}, {1, -0.25f, -1.5f}};
        D3DXQUATERNION upright(0, 0, 0, 1);
        for (int i = 0; i < 4; ++i) {
            D3DXVECTOR3 p = corners[i];
            car.wheels[i] = iPhysxWheelCreate(&p, &upright, car.body, desc, lng ? lng : longDesc,
                                              lat ? lat : latDesc, mask, visual);
        }
        return car;
    }
    // Safe to call repeatedly: each handle is filled only while it is null, so a second car shares
    // the first one's descriptors and takes no further slots.
    void EnsureDescriptors() {
        // The values run radius, travel, spring, damper, target. The suspension setter and getter
        // put the damper before the spring instead.
        if (!desc) desc = iPhysxWheelDescriptorCreate(0.4f, 0.3f, 300, 40, 0, 0.5f);
        if (!longDesc) longDesc = iPhysxWheelLongitudalTireForceriptorCreate(1, 0.02f, 2, 0.01f, 1000000);
        if (!latDesc) latDesc = iPhysxWheelLateralTireForceriptorCreate(1, 0.02f, 2, 0.01f, 1000000);
    }
    // The slab is 1 thick and centred at y -0.5, so untilted its top face is y 0. A tilt turns it
    // about that centre, not about the top face.
    PHYSXACTOR* Ground(float tiltDegrees = 0) {
        D3DXVECTOR3 at(0, -0.5f, 0), size(60, 1, 60);
        D3DXQUATERNION q;
        D3DXQuaternionRotationYawPitchRoll(&q, 0, tiltDegrees * kPi / 180, 0);
        return iPhysxActorBoxCreate(&at, &q, &size, 1, material, mask, 2, false);
    }
    static D3DXVECTOR3 Velocity(PHYSXACTOR* a) {
        D3DXVECTOR3 v(0, 0, 0);
        iPhysxActorLinearVelocity(a, &v);
        return v;
    }
    // Starts at -99 so that a call that writes nothing cannot be taken for a wheel near the
    // origin.
    static D3DXVECTOR3 WheelAt(PHYSXWHEEL* w) {
        D3DXVECTOR3 v(-99, -99, -99);
        iPhysxWheelLocation(w, &v);
        return v;
    }

    PHYSXWHEELDESC* desc = nullptr;
    PHYSXWHEELTYREFORCELONGDESC* longDesc = nullptr;
    PHYSXWHEELTYREFORCELATDESC* latDesc = nullptr;
};

float Speed(D3DXVECTOR3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
// A handle far past the end of the wheel table, as opposed to null or one whose wheel has been
// destroyed.
PHYSXWHEEL* BadWheel() {
    return reinterpret_cast<PHYSXWHEEL*>(intptr_t{9999});
}

TEST_F(EngineWheelTest, RollsDownASlopeOnItsWheelsAndTheBrakesStopIt) {
    Ground(10); // +z runs downhill
    Car car = CarCreate({0, 1.5f, 0});
    for (PHYSXWHEEL* w : car.wheels)
        ASSERT_NE(w, nullptr);
    Frames(180);
    const D3DXVECTOR3 p = Location(car.body);
    EXPECT_GT(p.z, 2.0f);
    EXPECT_GT(Velocity(car.body).z, 1.0f);
    // Carried by the wheels: the body's underside stays clear of the slope, whose top face passes
    // through (0, -0.5, 0) + 0.5 n.
    const float c = std::cos(10 * kPi / 180), s = std::sin(10 * kPi / 180);
    // The slope's normal is (0, c, s). The dot product with the body's offset from the slab centre
    // gives its height above that centre, and 0.5 takes off half the slab. On level ground c is 1
    // and s is 0, which leaves just p.y.
    const float height = c * (p.y + 0.5f) + s * p.z - 0.5f;
    // Subtracting half the body's own height turns the centre's height into the underside's
    // clearance.
    EXPECT_GT(height - 0.25f, 0.3f);
    for (PHYSXWHEEL* w : car.wheels) {
        EXPECT_TRUE(iPhysxWheelContact(w));
        // The weight is 40 x 9.8 = 392, about 98 a wheel, so 50 leaves room for an uneven load.
        EXPECT_GT(iPhysxWheelContactForce(w), 50.0f);
        EXPECT_GT(iPhysxWheelAxleSpeed(w), 0.02f); // rolling forwards
        D3DXVECTOR3 n(0, 0, 0), forward(0, 0, 0);
        iPhysxWheelContactNormal(w, &n);
        iPhysxWheelContactLongitudalDirection(w, &forward);
        // For 10 degrees the normal should be about (0, 0.985, 0.174).
        EXPECT_NEAR(n.y, c, 0.01f);
        EXPECT_NEAR(n.z, s, 0.01f);
        // Downhill along the face is (0, -s, c). Its dot product with the wheel's unit direction
        // is 1 only when the two agree.
        EXPECT_NEAR(-forward.y * s + forward.z * c, 1, 0.01f); // down the slope's face
    }
    for (PHYSXWHEEL* w : car.wheels)
        iPhysxWheelBreakTorqueSet(w, 400);
    EXPECT_FLOAT_EQ(iPhysxWheelBreakTorque(car.wheels[0]), 400);
    Frames(120);
    EXPECT_LT(Speed(Velocity(car.body)), 0.05f);
    // Held: the locked wheels let it creep a few centimetres a second at most.
    const float held = Location(car.body).z;
    Frames(60);
    EXPECT_NEAR(Location(car.body).z, held, 0.05f);
    for (PHYSXWHEEL* w : car.wheels) {
        EXPECT_TRUE(iPhysxWheelContact(w));
        EXPECT_LT(std::fabs(iPhysxWheelAxleSpeed(w)), 0.005f);
    }
}

TEST_F(EngineWheelTest, MotorTorqueDrivesTheCarEitherWay) {
    Ground();
    Car car = CarCreate({0, 0.9f, 0});
    // The car starts above the ground and needs time to drop and stop bouncing; otherwise the
    // settling would count as travel.
    Frames(60); // settled on its wheels
    EXPECT_LT(Speed(Velocity(car.body)), 0.05f);
    for (float torque : {30.0f, -30.0f}) {
        SCOPED_TRACE(torque);
        // Measured anew in each pass, because the second one starts where the first came to rest.
        const float start = Location(car.body).z;
        // The first pass ends with the brakes at 300, so they have to be released before the motor
        // can move the car again.
        for (PHYSXWHEEL* w : car.wheels)
            iPhysxWheelBreakTorqueSet(w, 0);
        for (PHYSXWHEEL* w : {car.wheels[2], car.wheels[3]}) // rear-wheel drive
            iPhysxWheelMotorTorqueSet(w, torque);
        EXPECT_FLOAT_EQ(iPhysxWheelMotorTorque(car.wheels[2]), torque);
        EXPECT_FLOAT_EQ(iPhysxWheelMotorTorque(car.wheels[0]), 0);
        Frames(90);
        // The sign makes travel in the driven direction positive, so one check serves both
        // torques: a move of -1.5 under -30 counts as 1.5.
        const float travelled = (Location(car.body).z - start) * (torque > 0 ? 1 : -1);
        EXPECT_GT(travelled, 1.0f);
        EXPECT_NEAR(Location(car.body).x, 0, 0.1f); // straight
        // All four wheels are reset, not just the driven pair, and the car stops before the next
        // pass so that no speed carries over.
        for (PHYSXWHEEL* w : car.wheels) {
            iPhysxWheelMotorTorqueSet(w, 0);
            iPhysxWheelBreakTorqueSet(w, 300);
        }
        Frames(90);
        EXPECT_LT(Speed(Velocity(car.body)), 0.05f);
    }
}

// Each table's curve goes to its own direction: without longitudinal grip a driven wheel spins in
// place, without lateral grip the car slides sideways.
TEST_F(EngineWheelTest, LongitudinalAndLateralFunctionsActAlongTheirOwnDirections) {
    Ground();
    // The four descriptors share one curve and differ in the last value alone, 1e6 or 0. Zero
    // flattens the force whatever the slip.
    PHYSXWHEELTYREFORCELONGDESC* grip = iPhysxWheelLongitudalTireForceriptorCreate(1, 0.02f, 2, 0.01f, 1e6f);
    PHYSXWHEELTYREFORCELONGDESC* noGrip = iPhysxWheelLongitudalTireForceriptorCreate(1, 0.02f, 2, 0.01f, 0);
    PHYSXWHEELTYREFORCELATDESC* sideGrip = iPhysxWheelLateralTireForceriptorCreate(1, 0.02f, 2, 0.01f, 1e6f);
    PHYSXWHEELTYREFORCELATDESC* noSideGrip = iPhysxWheelLateralTireForceriptorCreate(1, 0.02f, 2, 0.01f, 0);
    // The cars are opposites, one gripping only forwards and the other only sideways, and stand 20
    // apart so they cannot touch.
    Car rolling = CarCreate({-10, 0.9f, 0}, D3DXQUATERNION(0, 0, 0, 1), false, grip, noSideGrip);
    Car spinning = CarCreate({10, 0.9f, 0}, D3DXQUATERNION(0, 0, 0, 1), false, noGrip, sideGrip);
    Frames(30);
    for (Car* c : {&rolling, &spinning})
        for (PHYSXWHEEL* w : c->wheels)
            iPhysxWheelMotorTorqueSet(w, 10);
    Frames(60);
    EXPECT_GT(Location(rolling.body).z, 0.5f);
    EXPECT_NEAR(Location(spinning.body).z, 0, 0.05f);
    // Radians per frame times radius times frames per second: the rolling wheel's rim keeps pace
    // with its car, the spinning one's runs far ahead of it.
    EXPECT_NEAR(iPhysxWheelAxleSpeed(rolling.wheels[0]) * 0.4f * 60, Velocity(rolling.body).z, 0.1f);
    EXPECT_GT(iPhysxWheelAxleSpeed(spinning.wheels[0]) * 0.4f * 60, 1.5f);
    // The same push sideways: only the car with lateral grip holds.
    for (Car* c : {&rolling, &spinning}) {
        // With the motors off, the sideways push below is the only thing left to tell the cars
        // apart.
        for (PHYSXWHEEL* w : c->wheels)
            iPhysxWheelMotorTorqueSet(w, 0);
        // Setting the whole vector also wipes out the forward speed, so both cars start from the
        // same sideways 2.
        D3DXVECTOR3 v(2, 0, 0);
        iPhysxActorLinearVelocitySet(c->body, &v);
    }
    Frames(40);
    EXPECT_GT(Velocity(rolling.body).x, 1.0f);
    EXPECT_LT(std::fabs(Velocity(spinning.body).x), 0.2f);
    // A live descriptor changes a live wheel's curve; a dead one changes nothing.
    PHYSXWHEELTYREFORCELONGDESC* dead = iPhysxWheelLongitudalTireForceriptorCreate(1, 0.02f, 2, 0.01f, 1e6f);
    // The destroy clears the handle passed to it, so the copy is what still names the dead slot.
    PHYSXWHEELTYREFORCELONGDESC* deadCopy = dead;
    ASSERT_TRUE(iPhysxWheelLongitudalTireForceriptorDestroy(dead));
    for (PHYSXWHEEL* w : spinning.wheels)
        iPhysxWheelLongitudalTireForceSet(w, deadCopy);
    // After the dead descriptor went to all four wheels, two get a live one. Those two are enough
    // to pull the car that only spun its wheels before.
    iPhysxWheelLongitudalTireForceSet(spinning.wheels[0], grip);
    iPhysxWheelLongitudalTireForceSet(spinning.wheels[1], grip);
    const float before = Location(spinning.body).z;
    for (PHYSXWHEEL* w : spinning.wheels)
        iPhysxWheelMotorTorqueSet(w, 10);
    Frames(60);
    EXPECT_GT(Location(spinning.body).z - before, 0.3f);
}

// The engine scales spring, damper and target by (radius + travel) / travel when it makes the
// wheel from a descriptor.
TEST_F(EngineWheelTest, SuspensionValuesAreSharedOutOverTheTravel) {
    PHYSXACTOR* body = Box({0, 3, 0}, {1, 1, 1}, 0);
    EnsureDescriptors();
    struct Case {
        float radius, travel, factor;
    } cases[] = {
        {0.5f, 0.25f, 3.0f}, // (r + s) / s
        {1.0f, 1.0f, 2.0f},
        {0.4f, 0.0f, 1.0f}, // no travel: nothing to share out, values unscaled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.travel);
        PHYSXWHEELDESC* d = iPhysxWheelDescriptorCreate(c.radius, c.travel, 100, 10, 0.2f, 0.5f);
        D3DXVECTOR3 at(0, -0.5f, 0);
        // A null orientation is accepted.
        PHYSXWHEEL* w = iPhysxWheelCreate(&at, nullptr, body, d, longDesc, latDesc, mask, false);
        ASSERT_NE(w, nullptr);
        float damper = 0, spring = 0, target = 0;
        iPhysxWheelSuspension(w, damper, spring, target);
        EXPECT_FLOAT_EQ(spring, 100 * c.factor);
        EXPECT_FLOAT_EQ(damper, 10 * c.factor);
        EXPECT_FLOAT_EQ(target, 0.2f * c.factor);
        EXPECT_FLOAT_EQ(iPhysxWheelRadius(w), c.radius);
        EXPECT_FLOAT_EQ(iPhysxWheelSuspensionTravel(w), c.travel);
    }
    // The setters pass their values through; the setter's order is damper, spring, target.
    PHYSXWHEEL* w = ke2::HandleFromSlot<PHYSXWHEEL>(1);
    iPhysxWheelSuspensionSet(w, 7, 70, 0.5f);
    float damper = 0, spring = 0, target = 0;
    iPhysxWheelSuspension(w, damper, spring, target);
    // Its factor at creation was 3, yet 7 comes back as 7, so the setter must not scale a second
    // time.
    EXPECT_EQ(std::make_tuple(damper, spring, target), std::make_tuple(7.0f, 70.0f, 0.5f));
    iPhysxWheelSuspensionTravelSet(w, 0.6f);
    iPhysxWheelRadiusSet(w, 0.8f);
    // The refused value must leave the earlier 0.8 in place, both in the shape and in what the
    // getter reports.
    iPhysxWheelRadiusSet(w, -1); // refused by the shape
    EXPECT_FLOAT_EQ(iPhysxWheelSuspensionTravel(w), 0.6f);
    EXPECT_FLOAT_EQ(iPhysxWheelRadius(w), 0.8f);
    iPhysxWheelSteeringAngleSet(w, 30);
    EXPECT_NEAR(iPhysxWheelSteeringAngle(w), 30, 1e-4f);
}

TEST_F(EngineWheelTest, InTheAirAWheelHangsOneTravelBelowItsShapeWithSteeringAndRollOnTop) {
    D3DXVECTOR3 zero(0, 0, 0);
    // Without gravity the body stays at its height and the wheel never meets anything, so the
    // suspension hangs at full travel.
    iPhysxGlobalGravitySet(&zero);
    D3DXQUATERNION turned;
    D3DXQuaternionRotationYawPitchRoll(&turned, kPi / 2, 0, 0);
    D3DXVECTOR3 at(0, 3, 0), size(1, 0.5f, 2);
    PHYSXACTOR* body = iPhysxActorBoxCreate(&at, &turned, &size, 10, material, mask, 0, false);
    EnsureDescriptors();
    D3DXVECTOR3 local(0.5f, -0.25f, 1);
    PHYSXWHEEL* w = iPhysxWheelCreate(&local, nullptr, body, desc, longDesc, latDesc, mask, false);
    ASSERT_NE(w, nullptr);
    iPhysxWheelSteeringAngleSet(w, 20);
    iPhysxWheelMotorTorqueSet(w, 20);
    Frames(20);
    // The torque goes off once the wheel is spinning. With nothing to slow it, the wheel has a
    // clear roll angle by the next frame.
    iPhysxWheelMotorTorqueSet(w, 0);
    Frames(1);
    EXPECT_FALSE(iPhysxWheelContact(w));
    // The angle, the location and the orientation are all read without a frame in between, so they
    // describe the same pose.
    const float roll = iPhysxWheelRollAngle(w) * kPi / 180;
    ASSERT_GT(std::fabs(roll), 0.2f); // the wheel turns
    // The body turned a quarter about y: local x goes to world -z, local z to world x.
    const D3DXVECTOR3 p = WheelAt(w);
    // The local (0.5, -0.25, 1) becomes (1, -0.25, -0.5) after the quarter turn. Adding the body's
    // height of 3 and dropping by the travel of 0.3 gives (1, 2.45, -0.5).
    EXPECT_NEAR(p.x, 1, 1e-3f);
    EXPECT_NEAR(p.y, 3 - 0.25f - 0.3f, 1e-3f);
    EXPECT_NEAR(p.z, -0.5f, 1e-3f);
    // Steering and roll first, then the shape's pose.
    D3DXQUATERNION spin, expected, q;
    // Yaw carries the steering and pitch carries the roll, since the axle is the local x axis.
    D3DXQuaternionRotationYawPitchRoll(&spin, 20 * kPi / 180, roll, 0);
    // D3DXQuaternionMultiply applies its second argument first and its third after it, so swapping
    // them would turn the wheel about world axes.
    D3DXQuaternionMultiply(&expected, &spin, &turned);
    iPhysxWheelOrientation(w, &q);
    const float dot = q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w;
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::fabs(dot), 1, 1e-4f);
    // Moved on its body: local z 0 puts it over the body's centre.
    D3DXVECTOR3 moved(0.5f, -0.25f, 0);
    iPhysxWheelLocalPositionSet(w, &moved);
    Frames(1);
    // Local z was what gave world x, so x falls from 1 to 0 while z stays at -0.5 from the
    // unchanged local x.
    EXPECT_NEAR(WheelAt(w).x, 0, 1e-3f);
    EXPECT_NEAR(WheelAt(w).z, -0.5f, 1e-3f);
}

TEST_F(EngineWheelTest, OnTheGroundAWheelRestsOneRadiusAboveItsContact) {
    Ground();
    Car car = CarCreate({0, 0.9f, 0});
    Frames(90);
    for (PHYSXWHEEL* w : car.wheels) {
        ASSERT_TRUE(iPhysxWheelContact(w));
        D3DXVECTOR3 c(-9, -9, -9);
        iPhysxWheelContactPoint(w, &c);
        EXPECT_NEAR(c.y, 0, 0.02f);
        // The ground's top is y 0, so the centre should sit near 0.4. The check uses the contact
        // point itself, which allows a much tighter tolerance than the one against the ground.
        EXPECT_NEAR(WheelAt(w).y, c.y + 0.4f, 1e-4f);
    }
}

// The wheel's ray meets only shapes its groups mask lets through: the mask given at creation (none
// for a null one), then whatever the setter gives it.
TEST_F(EngineWheelTest, TheMaskDecidesWhatTheWheelsStandOn) {
    Ground();
    Car car = CarCreate({0, 0.9f, 0});
    Frames(60);
    // A fifth wheel under the middle of the body, low enough to reach the ground as soon as its
    // mask allows it.
    D3DXVECTOR3 middle(0, -0.25f, 0);
    PHYSXWHEEL* unmasked =
        iPhysxWheelCreate(&middle, nullptr, car.body, desc, longDesc, latDesc, nullptr, false);
    ASSERT_NE(unmasked, nullptr);
    Frames(2);
    EXPECT_FALSE(iPhysxWheelContact(unmasked));
    EXPECT_TRUE(iPhysxWheelContact(car.wheels[0]));
    iPhysxWheelCollisionMaskSet(unmasked, mask);
    Frames(2);
    EXPECT_TRUE(iPhysxWheelContact(unmasked));

    PHYSXCOLLISIONMASK* other = iPhysxCollisionMaskCreate(3, 3, 3, 3);
    PHYSXCOLLISIONMASK* stale = iPhysxCollisionMaskCreate(1, 1, 1, 1);
    // Kept to name the destroyed mask later, whatever the destroy does to the handle it gets.
    PHYSXCOLLISIONMASK* staleCopy = stale;
    ASSERT_TRUE(iPhysxCollisionMaskDestroy(stale));
    const struct {
        const char* what;
        PHYSXCOLLISIONMASK* mask;
        bool contact;
    } cases[] = {
        {"another group", other, false},
        {"the ground's group again", mask, true},
        {"a destroyed mask changes nothing", staleCopy, true},
        {"no mask", nullptr, false},
    };
    PHYSXWHEEL* all[5] = {car.wheels[0], car.wheels[1], car.wheels[2], car.wheels[3], unmasked};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (PHYSXWHEEL* w : all)
            iPhysxWheelCollisionMaskSet(w, c.mask);
        // The contact is a result of the simulation step, so a new mask shows only after frames
        // have run.
        Frames(2);
        for (PHYSXWHEEL* w : all)
            EXPECT_EQ(iPhysxWheelContact(w), c.contact);
    }
}

// One material for every wheel shape, made with the first wheel: no friction or bounce of its own,
// the tire functions do the gripping.
TEST_F(EngineWheelTest, AllWheelsShareOneFrictionlessMaterial) {
    // Counted before the first wheel exists. Two cars make eight wheels, and the count may rise by
    // just one.
    const NxU32 before = gPhysxScene->getNbMaterials();
    for (float x : {0.0f, 5.0f})
        ASSERT_NE(CarCreate({x, 3, 0}).wheels[3], nullptr);
    EXPECT_EQ(gPhysxScene->getNbMaterials(), before + 1);
    int frictionless = 0;
    // The highest index is itself in use, hence the <=. Indices below it can be empty, which gives
    // null.
    for (NxMaterialIndex i = 0; i <= gPhysxScene->getHighestMaterialIndex(); ++i) {
        NxMaterial* m = gPhysxScene->getMaterialFromIndex(i);
        if (!m) continue;
        NxMaterialDesc d;
        m->saveToDesc(d);
        // The exact flag value picks the wheel material out from the scene's others.
        if (d.flags != NX_MF_DISABLE_FRICTION) continue;
        ++frictionless;
        EXPECT_EQ(std::make_tuple(d.restitution, d.staticFriction, d.dynamicFriction, d.staticFrictionV,
                                  d.dynamicFrictionV),
                  std::make_tuple(0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(d.dirOfAnisotropy, NxVec3(1, 0, 0));
        EXPECT_EQ(d.frictionCombineMode, NX_CM_AVERAGE);
        EXPECT_EQ(d.restitutionCombineMode, NX_CM_AVERAGE);
    }
    // Without this the checks in the loop could pass by never running, if no material had matched.
    EXPECT_EQ(frictionless, 1);
}

// Huge, infinite and not-a-number axle speeds, made by the motor: the angle stays a finite turn.
TEST_F(EngineWheelTest, RollAngleStaysWithinATurnForAnyAxleSpeed) {
    D3DXVECTOR3 zero(0, 0, 0);
    iPhysxGlobalGravitySet(&zero);
    EnsureDescriptors();
    // A light wheel: the motor's torque times its inverse mass overflows.
    PHYSXWHEELDESC* light = iPhysxWheelDescriptorCreate(0.4f, 0.3f, 300, 40, 0, 1000);
    enum Kind { kFast, kHuge, kInfinite, kNotANumber };
    for (Kind kind : {kFast, kHuge, kInfinite, kNotANumber}) {
        SCOPED_TRACE(kind);
        // Each kind gets its own body, 3 apart, so the wild speeds of one cannot disturb the next.
        PHYSXACTOR* body = Box({static_cast<float>(kind) * 3.0f, 3, 0}, {1, 0.5f, 1}, 0);
        D3DXVECTOR3 local(0, -0.25f, 0);
        PHYSXWHEEL* w = iPhysxWheelCreate(&local, nullptr, body, light, longDesc, latDesc, mask, false);
        ASSERT_NE(w, nullptr);
        // Indexed by kind. The last two start alike, because the not-a-number case first needs an
        // infinite speed.
        const float torque[] = {500.0f, 1e32f, FLT_MAX, FLT_MAX};
        iPhysxWheelMotorTorqueSet(w, torque[kind]);
        Frames(3);
        if (kind == kNotANumber) {
            iPhysxWheelMotorTorqueSet(w, -FLT_MAX); // infinite plus minus infinite
            Frames(1);
        }
        // The speed is checked before the angle, so that each case is known to have reached the
        // extreme it is named for.
        const float speed = iPhysxWheelAxleSpeed(w);
        if (kind == kHuge) {
            ASSERT_TRUE(std::isfinite(speed) && speed > 1e20f);
        }
        if (kind == kInfinite) {
            ASSERT_TRUE(std::isinf(speed));
        }
        if (kind == kNotANumber) {
            ASSERT_TRUE(std::isnan(speed));
        }
        // The angle builds up frame by frame, so it is checked after each of 30 steps and not just
        // once. A single infinite or not-a-number sum would otherwise stay in it for good.
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            const float degrees = iPhysxWheelRollAngle(w);
            ASSERT_TRUE(std::isfinite(degrees));
            ASSERT_LE(std::fabs(degrees), 360.0f);
        }
    }
}

TEST_F(EngineWheelTest, VisualWheelsAreInstancesOfTheSharedWheelMesh) {
    D3DXVECTOR3 zero(0, 0, 0);
    iPhysxGlobalGravitySet(&zero);
    // Set before any visual wheel, because the mesh takes the light defaults when the first such
    // wheel loads it.
    iPhysxGlobalDirectionalLightEnableSet(true, false, true, false);
    EXPECT_EQ(PhysxWheelDebugMesh(), nullptr);
    Car car = CarCreate({0, 3, 0}, D3DXQUATERNION(0, 0, 0, 1), true);
    D3DXVECTOR3 local(0, 0, 0);
    // Created without a visual, on the same body, so the counts below show that only visual wheels
    // get an instance.
    PHYSXWHEEL* plain = iPhysxWheelCreate(&local, nullptr, car.body, desc, longDesc, latDesc, mask, false);
    MD5MESH* mesh = PhysxWheelDebugMesh();
    MeshRecord* m = MeshGet(mesh);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->directionalLightEnabled[0] && !m->directionalLightEnabled[1] &&
                m->directionalLightEnabled[2] && !m->directionalLightEnabled[3]);
    // A cylinder along the axle (x), 1 wide with radius 1: the instance scale (radius / 2, radius,
    // radius) gives it the wheel's radius and half that width.
    D3DXVECTOR3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const MESHVERTEX& v : m->vertices) {
        D3DXVec3Minimize(&lo, &lo, &v.position);
        D3DXVec3Maximize(&hi, &hi, &v.position);
    }
    EXPECT_NEAR(hi.x - lo.x, 1, 1e-5f);
    EXPECT_NEAR(hi.y - lo.y, 2, 1e-5f);
    EXPECT_NEAR(hi.z - lo.z, 2, 1e-3f);
    EXPECT_NEAR(lo.x + hi.x, 0, 1e-5f);
    iPhysxGlobalShadowMapCascadeEnable(true); // the mesh-wide switches reach it
    EXPECT_TRUE(m->castsCascadeShadow);

    // As with the primitives, the list holds one entry more than there are imposters.
    auto imposters = [&] { return static_cast<int>(m->instances.size()) - 1; };
    // Compares an instance with the physics wheel it should stand for. The expected scale is for
    // radius 0.4: half of it, 0.2, along the axle and 0.4 across.
    auto expectPosed = [&](int instance, PHYSXWHEEL* w, D3DXVECTOR3 colour) {
        D3DXVECTOR3 at(-9, -9, -9), scale(0, 0, 0), c(0, 0, 0);
        iMeshImposterLocation(mesh, instance, &at);
        iMeshImposterScale(mesh, instance, &scale);
        iMeshImposterColor(mesh, instance, &c);
        const D3DXVECTOR3 want = WheelAt(w);
        EXPECT_TRUE(iMeshImposterIsShown(mesh, instance)) << instance;
        EXPECT_NEAR(at.x, want.x, 1e-4f) << instance;
        EXPECT_NEAR(at.y, want.y, 1e-4f) << instance;
        EXPECT_NEAR(at.z, want.z, 1e-4f) << instance;
        EXPECT_NEAR(scale.x, 0.2f, 1e-5f);
        EXPECT_NEAR(scale.y, 0.4f, 1e-5f);
        EXPECT_NEAR(scale.z, 0.4f, 1e-5f);
        EXPECT_NEAR(c.x, colour.x, 1e-5f);
        EXPECT_NEAR(c.y, colour.y, 1e-5f);
        EXPECT_NEAR(c.z, colour.z, 1e-5f);
    };
    // The same awake and asleep colours as the actors' own debug imposters.
    const D3DXVECTOR3 awake(0.392f, 0.49f, 0.592f), asleep(1, 0, 0);
    Frame();
    ASSERT_EQ(imposters(), 4); // the plain wheel has none
    for (int i = 0; i < 4; ++i)
        expectPosed(i, car.wheels[i], awake);

    // A wheel in the middle goes: the others are numbered again and stay on screen.
    ASSERT_TRUE(iPhysxWheelDestroy(car.wheels[1]));
    EXPECT_EQ(car.wheels[1], nullptr);
    ASSERT_EQ(imposters(), 3);
    PHYSXWHEEL* left[3] = {car.wheels[0], car.wheels[2], car.wheels[3]};
    // No frame has run since the destroy, so the destroy itself has to renumber the instances and
    // keep them posed. Wheels 2 and 3 are now instances 1 and 2.
    for (int i = 0; i < 3; ++i)
        expectPosed(i, left[i], awake);
    // A new one waits hidden for its first pose, then every wheel shows.
    D3DXVECTOR3 front(0, -0.25f, 2);
    PHYSXWHEEL* added = iPhysxWheelCreate(&front, nullptr, car.body, desc, longDesc, latDesc, mask, true);
    ASSERT_NE(added, nullptr);
    Frame();
    ASSERT_EQ(imposters(), 4);
    // Numbered in slot order: the new wheel took the freed slot.
    PHYSXWHEEL* order[4] = {car.wheels[0], added, car.wheels[2], car.wheels[3]};
    for (int i = 0; i < 4; ++i)
        expectPosed(i, order[i], awake);

    // A wheel has no sleep state of its own here; its colour follows the body it is mounted on.
    iPhysxActorPutToSleep(car.body);
    Frame();
    ASSERT_TRUE(iPhysxActorIsSleeping(car.body));
    expectPosed(0, left[0], asleep);
    iPhysxActorWakeUp(car.body);
    Frame();
    expectPosed(0, left[0], awake);
    // The instance follows a new radius; one the shape refuses changes nothing.
    iPhysxWheelRadiusSet(left[0], 0.6f);
    iPhysxWheelRadiusSet(left[0], -1);
    Frame();
    D3DXVECTOR3 scale(0, 0, 0);
    iMeshImposterScale(mesh, 0, &scale);
    // Half of 0.6 along the axle and 0.6 across; the refused -1 must not reach the scale either.
    EXPECT_NEAR(scale.x, 0.3f, 1e-5f);
    EXPECT_NEAR(scale.y, 0.6f, 1e-5f);
    EXPECT_NEAR(scale.z, 0.6f, 1e-5f);
    EXPECT_TRUE(iPhysxWheelDestroy(plain));
    // The plain wheel had no instance, so destroying it leaves the count alone.
    EXPECT_EQ(imposters(), 4);
}

TEST_F(EngineWheelTest, EveryHandleIsCheckedAtCreation) {
    EnsureDescriptors();
    PHYSXACTOR* body = Box({0, 3, 0}, {1, 1, 1}, 0);
    // A valid handle to an actor that cannot move, so it passes the handle checks and fails in the
    // second stage, under the other message.
    PHYSXACTOR* wall = Box({5, 3, 0}, {1, 1, 1}, 2);
    PHYSXACTOR* gone = Box({-5, 3, 0}, {1, 1, 1}, 0);
    // The destroy clears its argument, so the dead actor is named by this copy.
    PHYSXACTOR* goneCopy = gone;
    ASSERT_TRUE(iPhysxActorDestroy(gone));
    PHYSXWHEELDESC* deadDesc = iPhysxWheelDescriptorCreate(0.5f, 0.5f, 1, 0, 0, 0.1f);
    PHYSXWHEELDESC* deadDescCopy = deadDesc;
    ASSERT_TRUE(iPhysxWheelDescriptorDestroy(deadDesc));
    PHYSXCOLLISIONMASK* deadMask = iPhysxCollisionMaskCreate(2, 2, 2, 2);
    ASSERT_TRUE(iPhysxCollisionMaskDestroy(deadMask));
    // Makes a handle past the end of the table for whichever handle type it is given; the argument
    // serves for its type alone.
    auto far = [](auto* handle) { return reinterpret_cast<decltype(handle)>(intptr_t{9999}); };
    const std::string refused = "Physx wheel not created.\nActor, descriptor or collision mask not valid.";
    struct Case {
        const char* what;
        PHYSXACTOR* actor;
        PHYSXWHEELDESC* desc;
        PHYSXWHEELTYREFORCELONGDESC* lng;
        PHYSXWHEELTYREFORCELATDESC* lat;
        PHYSXCOLLISIONMASK* mask;
        std::string message;
    } cases[] = {
        {"null actor", nullptr, desc, longDesc, latDesc, mask, refused},
        {"destroyed actor", goneCopy, desc, longDesc, latDesc, mask, refused},
        {"actor past the table", far(body), desc, longDesc, latDesc, mask, refused},
        {"destroyed descriptor", body, deadDescCopy, longDesc, latDesc, mask, refused},
        {"descriptor past the table", body, far(desc), longDesc, latDesc, mask, refused},
        {"null longitudinal", body, desc, nullptr, latDesc, mask, refused},
        {"lateral past the table", body, desc, longDesc, far(latDesc), mask, refused},
        // The two tire tables keep their own slots: slot 2 is live in neither.
        {"lateral slot of another table", body, desc, longDesc,
         ke2::HandleFromSlot<PHYSXWHEELTYREFORCELATDESC>(2), mask, refused},
        {"destroyed mask", body, desc, longDesc, latDesc, deadMask, refused},
        {"static actor", wall, desc, longDesc, latDesc, mask,
         "Physx wheel not created.\nThe actor is not dynamic or the wheel values are not valid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the message read below cannot be left over from the one
        // before.
        win32::MessageBoxLogClear();
        // A visual is asked for on purpose, which is what makes the later check that no mesh was
        // loaded mean something.
        EXPECT_EQ(iPhysxWheelCreate(nullptr, nullptr, c.actor, c.desc, c.lng, c.lat, c.mask, true), nullptr);
        EXPECT_EQ(LastMessage(), c.message);
        // A refused create must not leave an entry in the actor's own wheel list.
        EXPECT_TRUE(PhysxActorGet(body)->wheels.empty());
    }
    EXPECT_EQ(PhysxWheelDebugMesh(), nullptr); // no refused create loaded the mesh
    // A null mask is no groups, not an error.
    win32::MessageBoxLogClear();
    PHYSXWHEEL* w = iPhysxWheelCreate(nullptr, nullptr, body, desc, longDesc, latDesc, nullptr, false);
    // The handle is the slot number, so getting 1 shows that all the refused creates left the
    // table empty.
    EXPECT_EQ(w, ke2::HandleFromSlot<PHYSXWHEEL>(1)); // the refusals took no slot
    EXPECT_TRUE(win32::MessageBoxLog().empty());
}

TEST_F(EngineWheelTest, OperationsOnBadWheelHandlesDoNothing) {
    Car car = CarCreate({0, 3, 0});
    PHYSXWHEEL* gone = car.wheels[0];
    PHYSXWHEEL* goneCopy = gone;
    ASSERT_TRUE(iPhysxWheelDestroy(gone));
    EXPECT_FALSE(iPhysxWheelDestroy(gone)); // now null
    // The three ways a handle can be bad: null, pointing at a freed slot, and past the end. The
    // cast lets the list take one element type.
    for (PHYSXWHEEL* w : {static_cast<PHYSXWHEEL*>(nullptr), goneCopy, BadWheel()}) {
        SCOPED_TRACE(reinterpret_cast<intptr_t>(w));
        // The destroy takes its handle by reference and can clear it, so it works on a copy and w
        // stays as it was for the calls below.
        PHYSXWHEEL* copy = w;
        EXPECT_FALSE(iPhysxWheelDestroy(copy));
        // Preset to 5 so that any getter that writes, even zeros, shows up in the comparison
        // below.
        D3DXVECTOR3 v(5, 5, 5), position(1, 1, 1);
        D3DXQUATERNION q(5, 5, 5, 5);
        iPhysxWheelLocalPositionSet(w, &position);
        iPhysxWheelSteeringAngleSet(w, 10);
        iPhysxWheelMotorTorqueSet(w, 10);
        iPhysxWheelBreakTorqueSet(w, 10);
        iPhysxWheelSuspensionSet(w, 1, 2, 3);
        iPhysxWheelSuspensionTravelSet(w, 1);
        iPhysxWheelRadiusSet(w, 1);
        iPhysxWheelLateralTireForceSet(w, latDesc);
        iPhysxWheelLongitudalTireForceSet(w, longDesc);
        iPhysxWheelCollisionMaskSet(w, mask);
        iPhysxWheelLocation(w, &v);
        iPhysxWheelOrientation(w, &q);
        iPhysxWheelContactPoint(w, &v);
        iPhysxWheelContactNormal(w, &v);
        iPhysxWheelContactLongitudalDirection(w, &v);
        iPhysxWheelContactLateralDirection(w, &v);
        EXPECT_EQ(v, D3DXVECTOR3(5, 5, 5));
        EXPECT_EQ(q, D3DXQUATERNION(5, 5, 5, 5));
        float damper = 5, spring = 5, target = 5;
        iPhysxWheelSuspension(w, damper, spring, target);
        // Three untouched fives add up to 15.
        EXPECT_EQ(damper + spring + target, 15.0f);
        // Getters that return a value give zero for a bad handle, unlike those with an output
        // pointer, which leave the target alone.
        const float values[] = {iPhysxWheelRollAngle(w),
                                iPhysxWheelSteeringAngle(w),
                                iPhysxWheelAxleSpeed(w),
                                iPhysxWheelMotorTorque(w),
                                iPhysxWheelBreakTorque(w),
                                iPhysxWheelSuspensionTravel(w),
                                iPhysxWheelRadius(w),
                                iPhysxWheelContactForce(w),
                                iPhysxWheelContactLongitudalSlip(w),
                                iPhysxWheelContactLateralSlip(w),
                                iPhysxWheelContactLongitudalImpulse(w),
                                iPhysxWheelContactLateralImpulse(w)};
        for (float value : values)
            EXPECT_EQ(value, 0.0f);
        EXPECT_FALSE(iPhysxWheelContact(w));
    }
    // The live wheels did not notice.
    EXPECT_FLOAT_EQ(iPhysxWheelRadius(car.wheels[1]), 0.4f);
    EXPECT_EQ(iPhysxWheelMotorTorque(car.wheels[1]), 0.0f);
}

TEST_F(EngineWheelTest, DestroyingAnActorTakesItsWheelsWithIt) {
    D3DXVECTOR3 zero(0, 0, 0);
    iPhysxGlobalGravitySet(&zero);
    Car doomed = CarCreate({0, 3, 0}, D3DXQUATERNION(0, 0, 0, 1), true);
    Car kept = CarCreate({10, 3, 0}, D3DXQUATERNION(0, 0, 0, 1), true);
    Frame();
    MeshRecord* m = MeshGet(PhysxWheelDebugMesh());
    ASSERT_NE(m, nullptr);
    // Eight visual wheels plus the one extra entry in the list.
    ASSERT_EQ(m->instances.size(), 9u);
    // One wheel goes by itself and leaves the actor's list.
    PHYSXWHEEL* first = doomed.wheels[0];
    ASSERT_TRUE(iPhysxWheelDestroy(doomed.wheels[0]));
    ASSERT_EQ(PhysxActorGet(doomed.body)->wheels.size(), 3u);
    EXPECT_TRUE(PhysxActorGet(doomed.body)->hasWheels);

    ASSERT_TRUE(iPhysxActorDestroy(doomed.body));
    // The single destroy took the list from 9 to 8, and the actor's three remaining wheels take it
    // to 5.
    EXPECT_EQ(m->instances.size(), 5u); // the kept car's four, numbered again
    for (PHYSXWHEEL* w : {first, doomed.wheels[1], doomed.wheels[2], doomed.wheels[3]}) {
        PHYSXWHEEL* copy = w;
        EXPECT_FALSE(iPhysxWheelDestroy(copy));
        // The handles still hold their old numbers, but the slots are free, so a getter answers as
        // it does for any bad handle.
        EXPECT_EQ(iPhysxWheelRadius(w), 0.0f);
    }
    // The kept car's wheels were instances 4 to 7 and are now 0 to 3, already posed although no
    // frame has run.
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 at(-9, -9, -9);
        iMeshImposterLocation(PhysxWheelDebugMesh(), i, &at);
        EXPECT_NEAR(at.x, WheelAt(kept.wheels[i]).x, 1e-4f);
        EXPECT_TRUE(iMeshImposterIsShown(PhysxWheelDebugMesh(), i));
    }
    Frames(5);
    EXPECT_TRUE(iMeshImposterIsShown(PhysxWheelDebugMesh(), 3));
    // The freed slots are taken again, lowest first.
    D3DXVECTOR3 local(0, 0, 0);
    // Slots 1 to 4 are free after the doomed car, and the lowest is the one its first wheel had.
    EXPECT_EQ(iPhysxWheelCreate(&local, nullptr, kept.body, desc, longDesc, latDesc, mask, false), first);
    // An actor whose wheels all went one by one is an ordinary actor again.
    for (PHYSXWHEEL*& w : kept.wheels)
        ASSERT_TRUE(iPhysxWheelDestroy(w));
    // One wheel is left: the one just created on this body, which is not in kept.wheels.
    // Destroying the actor then takes it along.
    EXPECT_EQ(PhysxActorGet(kept.body)->wheels.size(), 1u);
    EXPECT_TRUE(iPhysxActorDestroy(kept.body));
}

// Small tables: two of each descriptor and two wheels.
class WheelTableTest : public EngineWheelTest {
  protected:
    // Called from the base SetUp before physics starts, which is when the limits have to be in
    // place.
    void Limits() override {
        WriteFile("_res\\settings\\arrays.ini",
                  "[OBJECT LIMITS]\r\nPhysxWheelDesc=2\r\nPhysxWheelTireForceLongDesc=2\r\n"
                  "PhysxWheelTireForceLatDesc=2\r\nPhysxWheel=2\r\n");
    }
};

TEST_F(WheelTableTest, DescriptorTablesTakeFreedSlotsFirstAndRefuseWhenFull) {
    // The three descriptor types have unrelated handle types, so the calls are wrapped to work on
    // plain integers and one loop can test every table.
    struct Kind {
        const char* name;
        std::function<intptr_t()> create;
        std::function<bool(intptr_t&)> destroy;
    };
    auto asHandle = [](auto* p) { return reinterpret_cast<intptr_t>(p); };
    Kind kinds[] = {
        {"wheel", [&] { return asHandle(iPhysxWheelDescriptorCreate(0.5f, 0.5f, 1, 0, 0, 0.1f)); },
         [](intptr_t& h) {
             auto* p = reinterpret_cast<PHYSXWHEELDESC*>(h);
             const bool ok = iPhysxWheelDescriptorDestroy(p);
             // The destroy changes the local pointer, so it is written back for the caller to see
             // whether the handle was cleared.
             h = reinterpret_cast<intptr_t>(p);
             return ok;
         }},
        {"longitudinal",
         [&] { return asHandle(iPhysxWheelLongitudalTireForceriptorCreate(1, 0.02f, 2, 0.01f, 1)); },
         [](intptr_t& h) {
             auto* p = reinterpret_cast<PHYSXWHEELTYREFORCELONGDESC*>(h);
             const bool ok = iPhysxWheelLongitudalTireForceriptorDestroy(p);
             h = reinterpret_cast<intptr_t>(p);
             return ok;
         }},
        {"lateral", [&] { return asHandle(iPhysxWheelLateralTireForceriptorCreate(1, 0.02f, 2, 0.01f, 1)); },
         [](intptr_t& h) {
             auto* p = reinterpret_cast<PHYSXWHEELTYREFORCELATDESC*>(h);
             const bool ok = iPhysxWheelLateralTireForceriptorDestroy(p);
             h = reinterpret_cast<intptr_t>(p);
             return ok;
         }},
    };
    for (Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        intptr_t a = k.create(), b = k.create();
        EXPECT_EQ(a, 1); // each table numbers its own slots
        EXPECT_EQ(b, 2);
        win32::MessageBoxLogClear();
        // Both slots are taken, so the third create gives a null handle. The message is the same
        // for all three tables.
        EXPECT_EQ(k.create(), 0);
        EXPECT_EQ(LastMessage(), "Max physx wheel descriptor limit reached.\nWheel descriptor not created.");
        // Taken before the destroy sets a to 0, both to try the stale handle and to recognise the
        // slot when it returns.
        const intptr_t aCopy = a;
        EXPECT_TRUE(k.destroy(a));
        EXPECT_EQ(a, 0);
        EXPECT_FALSE(k.destroy(a));
        intptr_t stale = aCopy;
        EXPECT_FALSE(k.destroy(stale));
        EXPECT_EQ(stale, aCopy); // a refused destroy leaves the handle
        intptr_t beyond = 9999;
        EXPECT_FALSE(k.destroy(beyond));
        // Slot 1 was freed while slot 2 is still in use, so the new descriptor gets 1 again.
        EXPECT_EQ(k.create(), aCopy); // the freed slot first
    }
}

TEST_F(WheelTableTest, TheWheelTableRefusesWhenFull) {
    PHYSXACTOR* body = Box({0, 3, 0}, {1, 1, 1}, 0);
    PHYSXWHEELDESC* d = iPhysxWheelDescriptorCreate(0.5f, 0.5f, 1, 0, 0, 0.1f);
    PHYSXWHEELTYREFORCELONGDESC* lng = iPhysxWheelLongitudalTireForceriptorCreate(1, 0.02f, 2, 0.01f, 1);
    PHYSXWHEELTYREFORCELATDESC* lat = iPhysxWheelLateralTireForceriptorCreate(1, 0.02f, 2, 0.01f, 1);
    // Null position and orientation are accepted, which keeps the test to the slots alone.
    PHYSXWHEEL* a = iPhysxWheelCreate(nullptr, nullptr, body, d, lng, lat, mask, false);
    PHYSXWHEEL* b = iPhysxWheelCreate(nullptr, nullptr, body, d, lng, lat, mask, false);
    ASSERT_TRUE(a && b);
    win32::MessageBoxLogClear();
    EXPECT_EQ(iPhysxWheelCreate(nullptr, nullptr, body, d, lng, lat, mask, false), nullptr);
    EXPECT_EQ(LastMessage(), "Max physx wheel limit reached.\nWheel object not created.");
    // The refused third wheel must not show up in the actor's list.
    EXPECT_EQ(PhysxActorGet(body)->wheels.size(), 2u);
    PHYSXWHEEL* aCopy = a;
    ASSERT_TRUE(iPhysxWheelDestroy(a));
    // The freed slot makes room for one more wheel, under the same handle as before.
    EXPECT_EQ(iPhysxWheelCreate(nullptr, nullptr, body, d, lng, lat, mask, false), aCopy);
}

} // namespace
