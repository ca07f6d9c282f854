/*
 * Checks when a World calls the hooks of its components, by having a recording component write
 * each hook into one shared journal and comparing the journal with the expected order. A test acts
 * on the World, steps a frame where the effect waits for one, and then empties the journal, so
 * each comparison covers just what happened since the last. Further tests cover lookups, poses
 * under a parent, nested batches and a World that is killed.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

std::vector<std::string> journal;

// Writes every hook it receives as "<name>.<hook>".
class Recorder : public Component {
public:
    // Hooks can run inside addComponent, so the label is taken from here at construction.
    static inline std::string nextLabel = "r";
    std::string label = nextLabel;
    // Runs after the update has been noted, so whatever it sets off appears later in the journal.
    std::function<void(Recorder&)> onUpdate;
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        note("update");
        if (onUpdate) onUpdate(*this);
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    // Notes each second until stopped; its frame notes when it is destroyed.
    Routine tick() {
        // The loop never ends by itself, so this destructor runs when the suspended coroutine's
        // frame is destroyed. It writes through the recorder, which must therefore outlive the
        // frame.
        struct Farewell {
            Recorder& r;
            ~Farewell() { r.note("routine gone"); }
        } farewell{*this};
        while (true) {
            co_await wait(1.0f);
            note("tick");
        }
    }

private:
    void note(const char* hook) { journal.push_back(label + "." + hook); }
};

// Sets the label first, because on an active object outside a batch awake and onEnable are noted
// before addComponent returns.
Recorder* addRecorder(GameObject* go, const std::string& label) {
    Recorder::nextLabel = label;
    return go->addComponent<Recorder>();
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    World world;
};

// Hands over the journal and empties it, so hooks not taken by one check would turn up in the
// next.
std::vector<std::string> take() {
    auto out = journal;
    journal.clear();
    return out;
}

} // namespace

TEST_F(LifecycleTest, HooksAcrossOneObjectsLife) {
    GameObject* a = world.createGameObject("a");
    a->setActive(false);
    addRecorder(a, "a");
    EXPECT_TRUE(take().empty()) << "an inactive object's components wait for activation";

    a->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.awake", "a.onEnable"}));
    world.step(1.0f / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "a.update"}));

    a->getComponent<Recorder>()->setEnabled(false);
    world.step(1.0f / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.onDisable"}));

    a->getComponent<Recorder>()->setEnabled(true);
    world.step(1.0f / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.onEnable", "a.update"})) << "start runs once only";

    // Off and on again with no frame between: both hooks run inside setActive.
    a->setActive(false);
    a->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.onDisable", "a.onEnable"})) << "awake runs once only";

    world.destroy(a);
    EXPECT_TRUE(take().empty()) << "destruction waits for the end of the frame";
    // Made after the destroy call: the object lives until the frame ends, and then the reference
    // turns false and throws when followed.
    Ref<GameObject> ref(a);
    world.step(1.0f / 60);
    // An object marked for destruction still gets its update in that last frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.update", "a.onDisable", "a.onDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_THROW(ref->name(), DeadReferenceError);
}

TEST_F(LifecycleTest, HierarchyActivationTable) {
    GameObject* parent = world.createGameObject("p");
    GameObject* child = world.createGameObject("c", &parent->transform());
    addRecorder(parent, "p");
    addRecorder(child, "c");
    // Uses up the first awake, onEnable, start and update, which take() then drops, so the table
    // sees just the changes it makes.
    world.step(1.0f / 60);
    take();

    struct Step {
        std::function<void()> act;
        std::vector<std::string> expected;
        bool childActiveInHierarchy;
    };
    // The rows build on each other and cannot be reordered. Hooks follow a change in the active
    // state through the whole chain, not the object's own flag: the second row changes the flag
    // while the parent is off, and no hook runs.
    const Step steps[] = {
        {[&] { parent->setActive(false); }, {"p.onDisable", "c.onDisable"}, false},
        {[&] { child->setActive(false); }, {}, false},              // already inactive through its parent
        {[&] { parent->setActive(true); }, {"p.onEnable"}, false},   // the child stays off by itself
        {[&] { child->setActive(true); }, {"c.onEnable"}, true},
        {[&] { child->transform().setParent(nullptr); }, {}, true},
        {[&] { parent->setActive(false); }, {"p.onDisable"}, true}, // no longer its child
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(take(), steps[i].expected);
        EXPECT_EQ(child->activeInHierarchy(), steps[i].childActiveInHierarchy);
    }
}

TEST_F(LifecycleTest, ComponentCreatedDuringAFrameStartsNextFrame) {
    GameObject* go = world.createGameObject("host");
    Recorder* spawner = addRecorder(go, "s");
    bool spawned = false;
    spawner->onUpdate = [&](Recorder& self) {
        if (spawned) return;
        spawned = true;
        addRecorder(&self.gameObject(), "n");
    };
    world.step(1.0f / 60);
    // n was added to an active object: awake and onEnable at once, but no start or update this frame
    EXPECT_EQ(take(), (std::vector<std::string>{"s.awake", "s.onEnable", "s.start", "s.update", "n.awake", "n.onEnable"}));
    world.step(1.0f / 60);
    // Starts come before the frame's updates, so n.start precedes even the update of the older s.
    EXPECT_EQ(take(), (std::vector<std::string>{"n.start", "s.update", "n.update"}));
}

TEST_F(LifecycleTest, DestroyingAParentTakesChildrenAndClearsRefs) {
    GameObject* parent = world.createGameObject("p");
    GameObject* child = world.createGameObject("c", &parent->transform());
    addRecorder(parent, "p");
    Recorder* c = addRecorder(child, "c");
    Ref<Recorder> childRef(c);
    world.step(1.0f / 60);
    take();
    world.destroy(parent);
    world.destroy(parent); // twice is harmless
    // Checked before the step: a destroyed object drops out of lookups at the call, though its
    // hooks and its end wait for the frame's end.
    EXPECT_EQ(world.find("c"), nullptr) << "objects being destroyed are no longer found";
    world.step(1.0f / 60);
    auto log = take();
    // every onDisable before any onDestroy
    EXPECT_EQ(log, (std::vector<std::string>{"p.update", "c.update", "p.onDisable", "c.onDisable", "p.onDestroy", "c.onDestroy"}));
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, LookupsByNameTagAndComponent) {
    GameObject* root = world.createGameObject("House");
    GameObject* hall = world.createGameObject("Hall", &root->transform());
    GameObject* lamp = world.createGameObject("Lamp", &hall->transform());
    lamp->setTag("Light");
    Recorder* r = addRecorder(lamp, "l");
    EXPECT_EQ(world.find("Lamp"), lamp);
    EXPECT_EQ(world.find("House/Hall/Lamp"), lamp);
    EXPECT_EQ(world.findWithTag("Light"), lamp);
    EXPECT_EQ(root->getComponentInChildren<Recorder>(), r);
    // The search upwards begins at the object itself, so the lamp's own Transform is found and not
    // the hall's.
    EXPECT_EQ(lamp->getComponentInParent<Transform>(), &lamp->transform());
    EXPECT_EQ(root->transform().find("Hall/Lamp"), &lamp->transform());
    // The lamp's own flag stays on, but it is inactive through the hall, which is enough to hide
    // it unless inactive objects are asked for.
    hall->setActive(false);
    EXPECT_EQ(world.find("Lamp"), nullptr);
    EXPECT_EQ(root->getComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->getComponentInChildren<Recorder>(true), r);
    EXPECT_EQ(world.findObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(world.findObjectOfType<Recorder>(true), r);
}

TEST_F(LifecycleTest, WorldPoseFollowsParent) {
    GameObject* parent = world.createGameObject("p");
    parent->transform().setPosition({1, 0, 0});
    parent->transform().setRotation(Quaternion::euler(0, 90, 0));
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* child = world.createGameObject("c", &parent->transform());
    child->transform().setLocalPosition({0, 0, 1});
    Vector3 p = child->transform().position();
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees about Y to (2, 0, 0) and
    // moved by (1, 0, 0), giving (3, 0, 0).
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    Vector3 f = child->transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    // Reparenting keeps the world pose.
    child->transform().setParent(nullptr);
    EXPECT_NEAR(child->transform().position().x, 3.0f, 1e-5f);
    // The parent's scale of 2 moves into the child, which has no parent left to supply it.
    EXPECT_NEAR(child->transform().localScale().x, 2.0f, 1e-5f);
    child->transform().setPosition({5, 5, 5});
    child->transform().setParent(&parent->transform());
    Vector3 back = child->transform().position();
    EXPECT_NEAR(back.x, 5.0f, 1e-4f);
    EXPECT_NEAR(back.y, 5.0f, 1e-4f);
    EXPECT_NEAR(back.z, 5.0f, 1e-4f);
    // A transform cannot become its own descendant.
    parent->transform().setParent(&child->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr);
}

TEST_F(LifecycleTest, NestedBatchAbortFreesOnlyItsOwnObjects) {
    world.beginBatch();
    addRecorder(world.createGameObject("outer"), "outer");
    world.beginBatch();
    addRecorder(world.createGameObject("failed"), "failed");
    world.abortBatch();
    world.beginBatch();
    addRecorder(world.createGameObject("inner"), "inner");
    world.commitBatch();
    EXPECT_TRUE(take().empty()) << "nothing wakes while the outer batch is open";
    EXPECT_EQ(world.find("failed"), nullptr);
    world.commitBatch();
    EXPECT_EQ(take(), (std::vector<std::string>{"outer.awake", "outer.onEnable", "inner.awake", "inner.onEnable"}));

    world.beginBatch();
    addRecorder(world.createGameObject("gone"), "gone");
    world.beginBatch();
    addRecorder(world.createGameObject("gone-too"), "gone-too");
    // Committing inside an open batch just hands the objects to the outer one, so the abort that
    // follows frees them as well.
    world.commitBatch();
    world.abortBatch();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(world.find("gone"), nullptr);
    EXPECT_EQ(world.find("gone-too"), nullptr);
    EXPECT_NE(world.find("outer"), nullptr);
    EXPECT_FALSE(world.inBatch());
}

TEST_F(LifecycleTest, AKilledWorldFreesEverythingWithoutAHook) {
    // Held by pointer, so the World's end can be brought about inside the test and the journal
    // read afterwards.
    auto killed = std::make_unique<World>();
    GameObject* parent = killed->createGameObject("p");
    GameObject* child = killed->createGameObject("c", &parent->transform());
    Ref<Recorder> p(addRecorder(parent, "p"));
    Ref<Recorder> c(addRecorder(child, "c"));
    // Registered with the physics system, which must let go of them before they are freed.
    child->addComponent<BoxCollider>();
    child->addComponent<Rigidbody>();
    p->startCoroutine(p->tick());
    killed->destroy(child, 5.0f);
    // By the end of this frame the coroutine sits in its first wait, so its frame holds a live
    // Farewell; the wait of one second is far from over when the World is killed.
    killed->step(1.0f / 60);
    take();

    killed->kill();
    EXPECT_EQ(take(), (std::vector<std::string>{"p.routine gone"})) << "no onDisable, no onDestroy";
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    EXPECT_EQ(killed->objectCount(), 0u);
    EXPECT_EQ(killed->scheduler().runningRoutines(), 0u);
    // Goes past the 5 seconds of the timed destroy, which would reach the freed child if it were
    // still pending.
    killed->stepSeconds(6.0f);
    killed.reset();
    EXPECT_TRUE(take().empty()) << "the timed destroy went with the World, and the World's end runs nothing";
}
