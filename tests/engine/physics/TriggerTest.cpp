#include "PhysicsScene.h"

#include <functional>
#include <string>

namespace ww::test {
namespace {

using Log = std::vector<std::string>;

class TriggerTest : public PhysicsScene {
protected:
    // A trigger at the origin and a static box (no body) 3 units to its right, both listened to.
    void SetUp() override {
        zone = Trigger("Zone", {0, 0, 0});
        piece = Box("Piece", {3, 0, 0});
        Listen({zone, piece});
    }
    void MovePiece(float x) {
        piece->SetPosition({x, 0, 0});
        Steps(1);
    }

    SceneObject* zone = nullptr;
    SceneObject* piece = nullptr;
};

TEST_F(TriggerTest, EnterAndExitReachBothObjectsOncePerContact) {
    Steps(3);
    EXPECT_TRUE(log.empty());
    MovePiece(0.8f);
    EXPECT_EQ(log, (Log{"Zone enter Piece", "Piece enter Zone"}));
    for (float x : {0.6f, 0.4f, 0.0f, -0.5f}) MovePiece(x);
    EXPECT_EQ(log.size(), 2u) << "a lasting overlap is reported once";
    EXPECT_EQ(physics.TriggerContactCount(), 1);
    MovePiece(-3.0f);
    EXPECT_EQ(log, (Log{"Zone enter Piece", "Piece enter Zone", "Zone exit Piece", "Piece exit Zone"}));
    EXPECT_EQ(physics.TriggerContactCount(), 0);
}

TEST_F(TriggerTest, AContactThatEndsAndBeginsAgainIsReportedAgain) {
    for (float x : {0.5f, 3.0f, 0.5f, 0.4f, 3.0f, 0.5f}) MovePiece(x);
    EXPECT_EQ(log,
              (Log{"Zone enter Piece", "Piece enter Zone", "Zone exit Piece", "Piece exit Zone", "Zone enter Piece",
                   "Piece enter Zone", "Zone exit Piece", "Piece exit Zone", "Zone enter Piece", "Piece enter Zone"}));
}

// The clamp and carve piece pattern: each time the trigger meets the piece, the piece shrinks out
// of the contact, and the advancing trigger meets it again a few steps later.
class Shrinker : public Component {
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override {
        ++enters;
        glm::vec3 s = sceneObject().LocalScale();
        s.x -= 0.1f;
        sceneObject().SetLocalScale(s);
    }
};

TEST_F(TriggerTest, ASurfaceShrinkingOutOfContactIsMetAgainByTheAdvancingTrigger) {
    auto* shrinker = piece->AddComponent<Shrinker>();
    piece->SetPosition({1.2f, 0, 0});  // its left face 0.2 from the zone's right face
    for (int i = 0; i < 40; ++i) {
        zone->SetPosition({0.02f * static_cast<float>(i), 0, 0});  // 0.02 per step; each shrink backs off 0.05
        Steps(1);
    }
    EXPECT_GE(shrinker->enters, 5);
    int open = 0;
    for (const std::string& line : log) {
        if (line == "Piece enter Zone") {
            EXPECT_EQ(open, 0) << "an enter only after the last contact ended";
            ++open;
        } else if (line == "Piece exit Zone") {
            EXPECT_EQ(open, 1);
            --open;
        }
    }
}

TEST_F(TriggerTest, ABodyFallingThroughATriggerEntersAndLeaves) {
    Rigidbody* body = Body("Tool", {0, 4, 0}, {0.5f, 0.5f, 0.5f});
    Listen({&body->sceneObject()});
    Steps(100);
    EXPECT_EQ(log, (Log{"Zone enter Tool", "Tool enter Zone", "Zone exit Tool", "Tool exit Zone"}));
    EXPECT_LT(body->sceneObject().Position().y, -10.0f) << "triggers do not stop bodies";
}

TEST_F(TriggerTest, TriggersOverlappingEachOtherMakeOneContact) {
    SceneObject* other = Trigger("Other", {0.5f, 0, 0});
    Listen({other});
    Steps(2);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(physics.TriggerContactCount(), 1);
}

TEST_F(TriggerTest, DisablingEndsTheContactAtOnceAndEnablingStartsItAgain) {
    MovePiece(0.5f);
    log.clear();
    auto* box = piece->GetComponent<BoxCollider>();
    box->SetEnabled(false);
    EXPECT_EQ(log, (Log{"Zone exit Piece", "Piece exit Zone"})) << "exits are delivered when it is disabled";
    Steps(3);
    EXPECT_EQ(log.size(), 2u);
    box->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(log.back(), "Piece enter Zone");
}

TEST_F(TriggerTest, DeactivatingAnObjectEndsItsContacts) {
    MovePiece(0.5f);
    log.clear();
    zone->SetActive(false);
    EXPECT_EQ(log, (Log{"Zone exit Piece", "Piece exit Zone"}))
        << "even the deactivated object's own components hear of it";
    zone->SetActive(true);
    Steps(1);
    EXPECT_EQ(log.back(), "Piece enter Zone");
}

TEST_F(TriggerTest, DestroyingAnObjectEndsItsContactsForTheOtherSide) {
    MovePiece(0.5f);
    log.clear();
    engine.Destroy(piece);
    EXPECT_EQ(log, (Log{"Zone exit Piece"})) << "the dying side hears nothing more";
    EXPECT_EQ(physics.TriggerContactCount(), 0);
    Steps(3);
    EXPECT_EQ(log.size(), 1u);
}

// Destroys its own object, or another one, when it hears of a contact.
class Destroyer : public Component {
public:
    bool onExit = false;
    Handle<SceneObject> victim;  // none: its own object
    void OnTriggerEnter(Collider&) override {
        if (!onExit) Strike();
    }
    void OnTriggerExit(Collider&) override {
        if (onExit) Strike();
    }

private:
    void Strike() {
        if (victim.Id()) {
            engine().Destroy(victim.Get());
        } else {
            engine().Destroy(&sceneObject());
        }
    }
};

TEST_F(TriggerTest, CallbacksMayDestroyEitherSide) {
    SceneObject* third = Box("Third", {-3, 0, 0});
    zone->AddComponent<Destroyer>()->victim = third;
    piece->SetPosition({0.5f, 0, 0});
    third->SetPosition({-0.5f, 0, 0});
    Steps(1);  // Zone meets both and condemns Third; it goes at the end of the frame
    EXPECT_EQ(engine.Find("Third"), nullptr);
    EXPECT_EQ(physics.TriggerContactCount(), 1) << "only Zone and Piece are left in contact";

    SceneObject* fourth = Box("Fourth", {0, 0.5f, 0});
    fourth->AddComponent<Destroyer>();
    Steps(2);
    EXPECT_EQ(engine.Find("Fourth"), nullptr);
    EXPECT_EQ(physics.TriggerContactCount(), 1);
}

TEST_F(TriggerTest, AnExitCallbackMayDestroyItsObject) {
    MovePiece(0.5f);
    log.clear();
    zone->AddComponent<Destroyer>()->onExit = true;
    // Outside a frame, Zone goes as soon as the call that disabled Piece's collider returns; the
    // exits of that contact are delivered first, to both sides.
    piece->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(engine.Find("Zone"), nullptr);
    EXPECT_EQ(log, (Log{"Zone exit Piece", "Piece exit Zone"}));
    Steps(2);
    EXPECT_EQ(physics.TriggerContactCount(), 0);
    EXPECT_EQ(log.size(), 2u);
}

// Turns the other collider off while hearing of it.
class Switcher : public Component {
public:
    void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
};

TEST_F(TriggerTest, AContactEndedByAnEarlierCallbackIsNotAnnouncedLate) {
    zone->AddComponent<Switcher>();  // Zone hears first, and turns Piece's collider off
    MovePiece(0.5f);
    EXPECT_EQ(log, (Log{"Zone enter Piece", "Zone exit Piece", "Piece exit Zone"}))
        << "Piece's late enter would follow its exit: it is dropped, and its exit comes in order";
    EXPECT_EQ(physics.TriggerContactCount(), 0);
}

TEST_F(TriggerTest, TheCollisionMatrixAlsoFiltersTriggerContacts) {
    piece->SetLayer(9);
    zone->SetLayer(8);
    physics.SetLayerCollision(8, 9, false);
    MovePiece(0.5f);
    EXPECT_TRUE(log.empty());
    physics.SetLayerCollision(8, 9, true);
    Steps(1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TriggerTest, AfterStillStepsEveryKindOfChangeStillBeginsAContact) {
    // Steps in which nothing moves give the same contacts as the step before; the first change of
    // any kind after them must be seen all the same.
    SceneObject* atZone = engine.CreateObject("AtZone");
    atZone->SetPosition({-2.5f, 0, 0});  // a piece at x = 3 under it lies in the zone
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    Rigidbody* body = nullptr;
    const Case cases[] = {
        {"grown into the zone",
         [&] {
             piece->GetComponent<BoxCollider>()->SetSize({5, 1, 1});
         }},
        {"its centre moved into the zone",
         [&] {
             piece->GetComponent<BoxCollider>()->SetCenter({-2.5f, 0, 0});
         }},
        {"moved into the zone",
         [&] {
             piece->SetPosition({0.5f, 0, 0});
         }},
        {"re-parented onto the zone, keeping its local pose", [&] { piece->SetParent(atZone, false); }},
        {"onto a layer the zone meets", [&] { piece->SetLayer(0); }},
        {"the matrix lets its layer meet the zone's", [&] { physics.SetLayerCollision(0, 9, true); }},
        {"its kinematic body moved",
         [&] {
             body->sceneObject().SetPosition({0.5f, 0, 0});
         }},
        {"its body let fall onto the zone", [&] { body->useGravity = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        piece->SetParent(nullptr, false);
        piece->SetPosition({3, 0, 0});
        // The layer cases start in the zone on a layer the matrix keeps from it.
        const bool filtered = name == "onto a layer the zone meets" || name.rfind("the matrix", 0) == 0;
        if (filtered) piece->SetPosition({0.5f, 0, 0});
        piece->SetLayer(filtered ? 9 : 0);
        physics.SetLayerCollision(0, 9, false);
        piece->GetComponent<BoxCollider>()->SetSize({1, 1, 1});
        piece->GetComponent<BoxCollider>()->SetCenter({0, 0, 0});
        if (name.rfind("its ", 0) == 0 && name.find("body") != std::string::npos) {
            body = piece->AddComponent<Rigidbody>();
            body->isKinematic = name.find("kinematic") != std::string::npos;
            body->useGravity = false;
            if (!body->isKinematic) piece->SetPosition({0, 2, 0});
        }
        Steps(4);
        log.clear();
        Steps(3);
        ASSERT_TRUE(log.empty()) << "no contact before the change";
        c.change();
        Steps(30);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], "Zone enter Piece");
        if (body) engine.Destroy(body);
        body = nullptr;
        Steps(1);
        piece->SetPosition({30, 0, 0});
        Steps(1);
    }
}

TEST_F(TriggerTest, ABodysOwnCollidersDoNotTriggerIt) {
    SceneObject* tool = engine.CreateObject("Tool");
    tool->SetPosition({0, 10, 0});
    tool->AddComponent<Rigidbody>()->useGravity = false;
    tool->AddComponent<BoxCollider>();
    SceneObject* sensor = engine.CreateObject("Sensor", tool);
    auto* sensorBox = sensor->AddComponent<BoxCollider>();
    sensorBox->SetIsTrigger(true);
    Listen({tool, sensor});
    Steps(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(sensorBox->AttachedRigidbody(), tool->GetComponent<Rigidbody>());
}

// Two colliders of one object share its transform and overlap for good; a static object with a
// sensor and a solid box used to hear of itself at once and forever.
TEST_F(TriggerTest, AnObjectsOwnCollidersDoNotTriggerEachOther) {
    SceneObject* post = Trigger("Post", {0, 5, 0}, {2, 2, 2});
    post->AddComponent<BoxCollider>();  // its solid core, inside the sensor
    auto* second = post->AddComponent<BoxCollider>();
    second->SetIsTrigger(true);
    Listen({post});
    Steps(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(physics.TriggerContactCount(), 0);
    piece->SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_EQ(physics.TriggerContactCount(), 2) << "each of its triggers still meets other objects";
}

TEST_F(TriggerTest, DisabledComponentsHearNothingAndTurningATriggerSolidEndsItsContacts) {
    piece->GetComponent<ContactLog>()->SetEnabled(false);
    MovePiece(0.5f);
    EXPECT_EQ(log, (Log{"Zone enter Piece"}));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(false);
    Steps(1);
    EXPECT_EQ(log, (Log{"Zone enter Piece", "Zone exit Piece"})) << "two solids make no trigger contact";
}

TEST_F(TriggerTest, ATriggerRidingOnABodyFollowsIt) {
    SceneObject* cart = engine.CreateObject("Cart");
    cart->SetPosition({6, 6, 0});
    cart->AddComponent<Rigidbody>();
    cart->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    SceneObject* sensor = Trigger("Sensor", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    sensor->SetParent(cart, false);
    sensor->SetLocalPosition({-6, 0, 0});  // right above the zone
    Listen({sensor});
    Steps(100);
    EXPECT_EQ(log, (Log{"Zone enter Sensor", "Sensor enter Zone", "Zone exit Sensor", "Sensor exit Zone"}));
}

}  // namespace
}  // namespace ww::test
