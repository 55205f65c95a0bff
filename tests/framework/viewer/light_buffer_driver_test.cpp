// The light-buffer driver with a user double: the auto-backup guard of the project-frame module,
// suspension around a computation, cancellation through the progress callback.
#include "framework/viewer/light_buffer_driver.h"

#include "platform/win32/modules.h"
#include "tests/framework/viewer/viewer_fixture.h"

namespace {

// Stands in for the auto-backup and records each Suspend argument in order, so a test can check
// both the number of calls and their sequence.
class Backup : public IQPFAutoBackup {
public:
    bool busy = false;
    std::vector<bool> suspensions;
    bool IsBusy() override { return busy; }
    void Suspend(bool on) override { suspensions.push_back(on); }
};
// Lives at namespace scope because the exported getter takes no arguments and must return an
// address that stays valid across tests.
Backup backup;
IQPFAutoBackup* GetBackup() {
    return &backup;
}
// The project-frame module as the program carries it linked in, registered before any lookup.
const bool registered = [] {
    platform::win32::RegisterLinkedModule(kProjectFrameModule,
                                          {platform::win32::Export(kGetAutoBackupExport, &GetBackup)});
    return true;
}();

// Supplies one object and one default light, and counts the driver's callbacks so that tests can
// tell how far a computation went.
class User : public qornvis::IQVLightBufsUser {
public:
    Object_* object = nullptr;
    // OnProgress returns the opposite, so true here stops the computation at its first progress
    // report.
    bool cancel = false;
    int prepares = 0, failures = 0, progresses = 0, begins = 0, ends = 0;
    bool WantsLightBuffers() override { return true; }
    void GetObjects(qornvis::ObjectWrapperVector* objects) override { objects->emplace_back(object); }
    void GetLights(RenderRequest*, std::vector<qornvis::qvhLightWrapper>* lights) override {
        LightDesc desc;
        InitLightDesc(&desc);
        lights->emplace_back(desc);
    }
    // The comma operator counts the call and then yields true, so preparation succeeds each time.
    bool PrepareRequest(RenderRequest*) override { return ++prepares, true; }
    void GetOptions(LightBufOptions* options) override { InitLightBufOptions(options); }
    void OnFailed() override { ++failures; }
    bool OnProgress(float) override { return ++progresses, !cancel; }
    void OnBegin() override { ++begins; }
    void OnEnd() override { ++ends; }
};

class Driver : public wq5test::ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        ASSERT_TRUE(registered);
        // Assigning a fresh value resets the flag and the record but keeps the address that
        // GetBackup hands out.
        backup = Backup{};
        user.object = MakeCube();
    }
    void TearDown() override {
        backup = Backup{};
        ViewerTest::TearDown();
    }
    LightBufferDriver driver;
    User user;
};

TEST_F(Driver, ABusyAutoBackupDefersTheComputationToTheNextAsk) {
    // Proves that the lookup reaches the double; without that, setting busy would not influence
    // the driver.
    ASSERT_EQ(ProjectAutoBackup(), &backup);
    backup.busy = true;
    // The busy check comes before any work: the request is not prepared, the backup is not
    // suspended, and the need to compute remains for a later call.
    EXPECT_EQ(driver.Compute(&user), 0);
    EXPECT_EQ(user.prepares, 0);
    EXPECT_TRUE(driver.NeedsCompute(&user));
    EXPECT_TRUE(backup.suspensions.empty());

    backup.busy = false;
    driver.Compute(&user);
    EXPECT_EQ(user.prepares, 1);
    EXPECT_EQ(user.begins, 1);
    EXPECT_EQ(user.ends, 1);
    EXPECT_GE(user.progresses, 1);
    // One suspension and one resumption, in that order, bracket the computation.
    EXPECT_EQ(backup.suspensions, (std::vector<bool>{true, false}));
    EXPECT_EQ(user.failures, 0);
    EXPECT_TRUE(driver.Computed());
    EXPECT_FALSE(driver.NeedsCompute(&user));
    EXPECT_EQ(driver.ObjectCount(), 1u);
    // Clearing forgets the result as well as the objects, so the same user needs a computation
    // again, while a null user never asks for one.
    driver.Clear();
    EXPECT_EQ(driver.ObjectCount(), 0u);
    EXPECT_TRUE(driver.NeedsCompute(&user));
    EXPECT_FALSE(driver.NeedsCompute(nullptr));
}

TEST_F(Driver, ACancellingProgressClearsAndReportsTheFailure) {
    user.cancel = true;
    driver.Compute(&user);
    // A count of exactly 1 shows that no further progress is reported once the callback has
    // returned false.
    EXPECT_EQ(user.progresses, 1);
    EXPECT_EQ(user.failures, 1);
    EXPECT_FALSE(driver.Computed());
    EXPECT_EQ(driver.ObjectCount(), 0u);
    EXPECT_FALSE(driver.Busy());
    EXPECT_EQ(backup.suspensions, (std::vector<bool>{true, false})); // resumed after the cancel
    EXPECT_TRUE(driver.NeedsCompute(&user));                         // the next draw asks again
}

TEST_F(Driver, TheViewerLightsItsSceneWithItsOwnOptions) {
    LightBufOptions options{};
    // Set to a non-zero value beforehand, so that the later check would notice the viewer
    // overwriting it.
    options.KeepExisting = 1;
    viewer->GetOptions(&options);
    EXPECT_EQ(options.OnWhat, 3u);
    EXPECT_EQ(options.Resolution, 2u);
    EXPECT_FLOAT_EQ(options.Intensity, 1.0f);
    EXPECT_EQ(options.AmbientOcclusion, 0);
    EXPECT_FLOAT_EQ(options.AmbientIntensity, 0.2f);
    EXPECT_EQ(options.KeepExisting, 1); // left as the driver set it

    Object_* object = user.object;
    // From here the viewer itself plays the part of the user, and its callbacks are called
    // directly, without the driver.
    viewer->AddObjects(&object, 1, nullptr);
    qornvis::ObjectWrapperVector objects;
    viewer->GetObjects(&objects);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].Get(), object);
    RenderRequest request{};
    std::vector<qornvis::qvhLightWrapper> lights;
    viewer->GetLights(&request, &lights);
    EXPECT_EQ(lights.size(), 4u); // the generated rig: the scene has no lights
    Light_* own = MakeLight();
    viewer->AddLights(&own, 1);
    // Emptied so that the next count comes from the second call alone. The result is 1 and not 5:
    // a light of the scene replaces the generated rig instead of joining it.
    lights.clear();
    viewer->GetLights(&request, &lights);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].Get(), own);
    ASSERT_TRUE(viewer->PrepareRequest(&request));
    EXPECT_NE(request.view, nullptr);
    // True means carry on, the same convention as in the double above.
    EXPECT_TRUE(viewer->OnProgress(0.5f));
}

} // namespace
