// The viewer control on a page, driven the way a page drives it: pagehost reads a page whose
// <object> names the control's class id, the control is created from wq5Player.ocx through a
// registry of the test's own, the page's scripts load models (from the disk and from a loopback
// HTTP server), and what the page prints and the pictures it takes are checked.
#include "platform/testing/driver/driver.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kClassId[] = "B1953AD6-C50E-11D3-B020-00A0C9251384";

// What every page starts with: its one control, the events it saw and a bounded wait that lets
// the page's window messages through.
std::string PageWith(const std::string& params, const std::string& script) {
    return std::string("<object id=\"p\" classid=\"clsid:") + kClassId + "\" width=\"320\" height=\"240\">" +
           params +
           "</object>\n"
           "<script>\n"
           "var loaded = 0;\n"
           "function p::ObjectLoaded() { loaded++; }\n"
           "function waitFor(done, ms) {\n"
           "  var end = Date.now() + (ms || 20000);\n"
           "  while (!done() && Date.now() < end) host.pump();\n"
           "  host.pump();\n"
           "  return done();\n"
           "}\n"
           "function settle(ms) { var end = Date.now() + ms; while (Date.now() < end) host.pump(); }\n"
           "function attempt(f) { try { return String(f()); } catch (e) { return 'error ' + e.number; } }\n" +
           script + "\n</script>\n";
}

struct PageRun {
    int code = -1;
    std::string out, err;
};

// Starts a program with the environment plus `extra`, its output in files; ends it after the time.
PageRun RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extra,
                   const fs::path& logs, int seconds = 120) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) environment.emplace_back(*e); // headless
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string out = (logs / "out.txt").string(), err = (logs / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    PageRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        run.err = "cannot start " + arguments[0];
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.err = "timed out\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
    run.out = wq5test::ReadFileBytes(out);
    run.err += wq5test::ReadFileBytes(err);
    return run;
}

// Where a picture is not the control's BackColor (0xC0C0C0), as a share of the picture, and how
// much of it is brick red (the house's walls).
struct Drawn {
    double share = 0, red = 0;
};
Drawn DrawnOver(const platform::testing::Image& image) {
    Drawn drawn;
    if (image.pixels.empty()) return drawn;
    size_t count = 0, red = 0;
    for (const uint32_t pixel : image.pixels) {
        const uint32_t rgb = pixel & 0xFFFFFF;
        if (rgb == 0xC0C0C0) continue;
        ++count;
        const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        red += r > 100 && r > g + 40 && r > b + 40;
    }
    drawn.share = static_cast<double>(count) / image.pixels.size();
    drawn.red = static_cast<double>(red) / image.pixels.size();
    return drawn;
}

wq5::test::HttpResponse Body(std::string body) {
    wq5::test::HttpResponse response;
    response.body = std::move(body);
    return response;
}

class ControlPage : public ::testing::Test {
protected:
    // The registry with the control registered and the house made by the converter, once.
    static void SetUpTestSuite() {
        suite_ = new wq5test::TempDir();
        const fs::path registry = suite_->path() / "registry";
        fs::create_directories(registry);
        fs::create_directories(suite_->path() / "site");
        const PageRun registered =
            RunProgram({WQ5_RUNDLL32, std::string(WQ5_PLAYER_OCX) + ",DllRegisterServer"},
                       {"WQ5_REGISTRY_DIR=" + registry.string()}, suite_->path());
        registered_ = registered.code == 0;
        const fs::path house = fs::path(WQ5_SAMPLES) / "house";
        for (const char* texture : {"brick.png", "roof.png"})
            fs::copy_file(house / texture, suite_->path() / "site" / texture);
        RunProgram({WQ5_CONVERT_OBJECT, (house / "house.dae").string(), HouseFile().string()}, {},
                   suite_->path());
        houseBytes_ = wq5test::ReadFileBytes(HouseFile());
    }
    static void TearDownTestSuite() {
        delete suite_;
        suite_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(registered_) << "the control does not register";
        ASSERT_FALSE(houseBytes_.empty()) << "the converter made no house";
        fs::create_directories(dir_.path() / "snapshots");
    }

    static fs::path Site() { return suite_->path() / "site"; }
    static fs::path HouseFile() { return Site() / "house.z3q"; }
    static const std::string& House() { return houseBytes_; }

    // Runs the page (written as `name` into the test's folder) through pagehost.
    PageRun Run(const std::string& page, std::vector<std::string> options = {},
                const std::string& name = "page.html") {
        const fs::path file = dir_.write(name, page);
        std::vector<std::string> arguments = {WQ5_PAGEHOST};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back("--snapshots");
        arguments.push_back((dir_.path() / "snapshots").string());
        arguments.push_back(file.string());
        return RunProgram(arguments, {"WQ5_REGISTRY_DIR=" + (suite_->path() / "registry").string()},
                          dir_.path());
    }

    // A picture the page took, also kept in the snapshot folder as `keep` to be looked at.
    platform::testing::Image Picture(const fs::path& file, const std::string& keep) {
        platform::testing::Image image;
        EXPECT_TRUE(platform::testing::ReadPng(file.string(), &image)) << file;
        if (!image.pixels.empty()) platform::testing::SaveImage(image, keep);
        return image;
    }
    platform::testing::Image Snapshot(const std::string& name) {
        return Picture(dir_.path() / "snapshots" / (name + ".png"), "page_" + name);
    }

    wq5test::TempDir dir_;
    static wq5test::TempDir* suite_;
    static bool registered_;
    static std::string houseBytes_;
};

wq5test::TempDir* ControlPage::suite_ = nullptr;
bool ControlPage::registered_ = false;
std::string ControlPage::houseBytes_;

// The shipped page host creates the real control by its class id and the house loaded by a
// script shows in the page's window.
TEST_F(ControlPage, HostsTheControlAndDrawsTheHouse) {
    const std::string page =
        PageWith("", "p.LoadObject('" + HouseFile().string() +
                         "');\n"
                         "print('loaded ' + waitFor(function() { return loaded > 0; }));\n"
                         "host.snapshot('house');\n");
    const PageRun run = Run(page, {"--allow", Site().string()});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "loaded true\n");
    const Drawn drawn = DrawnOver(Snapshot("house"));
    EXPECT_GT(drawn.share, 0.15);
    EXPECT_GT(drawn.red, 0.05); // the textured walls, not only a grey shape
}

} // namespace

// A loaded object's picture is exported by every member, whether the object came from a file
// or by its address over HTTP: files (PNG, JPEG, BMP), a data URL in a text and in BitmapDone,
// and a post to a server.
TEST_F(ControlPage, ExportsThePictureOfALoadedObject) {
    wq5::test::LoopbackHttpServer server;
    server.Route("/house.z3q", Body(House()));
    server.Route("/upload", Body(""));
    struct Source {
        const char* name;
        std::string load;
    };
    const Source sources[] = {{"file", "p.LoadObject('" + HouseFile().string() + "')"},
                              {"download", "p.ObjectURL = '" + server.Url("/house.z3q") + "'"}};
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const fs::path out = dir_.path() / source.name;
        fs::create_directories(out);
        const std::string page = PageWith(
            "", "var done = null;\n"
                "function p::BitmapDone(token, data) { done = data; }\n" +
                    source.load +
                    ";\n"
                    "print('loaded ' + waitFor(function() { return loaded > 0; }));\n"
                    "host.snapshot('shown');\n"
                    "var at = '" +
                    out.string() +
                    "/';\n"
                    "print('png ' + attempt(function() { return p.SaveBitmapToFile(0, false, 200, 150, at + "
                    "'house.png'); }));\n"
                    "print('jpg ' + attempt(function() { return p.SaveBitmap(0, false, 200, 150, at + "
                    "'house.jpg'); }));\n"
                    "print('bmp ' + attempt(function() { return p.SaveBitmap(1, false, 160, 120, at + "
                    "'house.bmp'); }));\n"
                    "print('string ' + attempt(function() { return p.SaveBitmapAsString(0, false, 64, "
                    "48).length > "
                    "100; }));\n"
                    "print('token ' + (p.SaveBitmapAsHtmlString('png', 0, false, 64, 48) >= 0));\n"
                    "print('data ' + waitFor(function() { return done !== null; }) + ' ' + "
                    "String(done).substr(0, "
                    "22));\n"
                    "print('post ' + attempt(function() { return p.PostBitmapToURL(0, 2, 64, 48, '" +
                    server.Url("/upload") + "'); }));\n");
        const PageRun run = Run(page, {"--allow", Site().string(), "--allow", out.string()});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, "loaded true\npng true\njpg true\nbmp true\nstring true\ntoken true\n"
                           "data true data:image/png;base64,\npost true\n")
            << run.err;
        EXPECT_GT(DrawnOver(Snapshot("shown")).red, 0.05);
        const platform::testing::Image png = Picture(out / "house.png", std::string("export_") + source.name);
        EXPECT_EQ(png.width, 200);
        EXPECT_EQ(png.height, 150);
        EXPECT_GT(DrawnOver(png).red, 0.05);
        EXPECT_EQ(wq5test::ReadFileBytes(out / "house.jpg").substr(0, 3), "\xFF\xD8\xFF");
        const std::string bmp = wq5test::ReadFileBytes(out / "house.bmp");
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        EXPECT_GE(bmp.size(), 160u * 120u * 3u);
        wq5::test::HttpRequestRecord upload;
        EXPECT_TRUE(server.WaitForEnd("/upload", std::chrono::seconds(1), &upload));
        EXPECT_EQ(upload.body.substr(0, 4), "\x89PNG");
    }
}

// A page in safe-for-scripting mode reaches no local file outside its safe folders by any
// address: ObjectURL as a file: address, a plain path or a ".." way out of the safe folder, an
// ObjectURL param, BackPictureURL. Nothing loads, nothing shows and the page learns nothing of the
// model; the same file inside the safe folder loads.
TEST_F(ControlPage, RefusesLocalFilesOutsideTheSafeFolders) {
    const fs::path outside = dir_.path() / "outside";
    fs::create_directories(outside);
    fs::copy_file(HouseFile(), outside / "secret.z3q");
    for (const char* texture : {"brick.png", "roof.png"})
        fs::copy_file(Site() / texture, outside / texture);
    // A picture all of one blue, which must never become the background.
    platform::testing::Image blue;
    blue.width = blue.height = 16;
    blue.pixels.assign(256, 0xFF0000FFu);
    ASSERT_TRUE(platform::testing::WritePng(blue, (outside / "blue.png").string()));
    const std::string secret = (outside / "secret.z3q").string();
    // The ".." way from inside the safe folder out to the file.
    const std::string way =
        "file://" + Site().string() + "/" + fs::relative(outside, Site()).string() + "/secret.z3q";
    const std::string script = "var tries = ['file://" + secret + "', '" + secret + "', '" + way +
                               "'];\n"
                               "for (var i = 0; i < tries.length; i++) {\n"
                               "  p.ObjectURL = tries[i];\n"
                               "  waitFor(function() { return loaded > 0; }, 1500);\n"
                               "  print('object ' + i + ' ' + loaded + ' ' + p.GetSceneBBoxAsString());\n"
                               "}\n"
                               "p.ObjectURL = '';\n"
                               "p.BackPictureURL = 'file://" +
                               (outside / "blue.png").string() +
                               "';\n"
                               "settle(1500);\n"
                               "host.snapshot('refused');\n"
                               "p.ObjectURL = 'file://" +
                               HouseFile().string() +
                               "';\n"
                               "print('inside ' + waitFor(function() { return loaded > 0; }));\n";
    const PageRun run = Run(PageWith("<param name=\"ObjectURL\" value=\"" + secret + "\">", script),
                            {"--allow", Site().string()});
    EXPECT_EQ(run.code, 0) << run.err;
    // Nothing loaded: the box of an empty scene each time.
    const std::string empty = run.out.substr(0, run.out.find('\n')).substr(std::string("object 0 0 ").size());
    EXPECT_EQ(run.out,
              "object 0 0 " + empty + "\nobject 1 0 " + empty + "\nobject 2 0 " + empty + "\ninside true\n");
    EXPECT_EQ(empty.find("3.99"), std::string::npos) << empty; // not the house's box
    const platform::testing::Image refused = Snapshot("refused");
    size_t bluePixels = 0;
    for (const uint32_t pixel : refused.pixels)
        bluePixels += (pixel & 0xFFFFFF) == 0x0000FF;
    EXPECT_EQ(bluePixels, 0u);
    EXPECT_LT(DrawnOver(refused).red, 0.001);
}

// A relative ObjectURL (a param or a script's) names a file beside the page, as in a browser.
TEST_F(ControlPage, LoadsARelativeObjectUrlBesideThePage) {
    const fs::path folder = dir_.path() / "pages";
    fs::create_directories(folder / "models");
    fs::copy_file(HouseFile(), folder / "house.z3q");
    fs::copy_file(HouseFile(), folder / "models" / "house.z3q");
    for (const char* texture : {"brick.png", "roof.png"}) {
        fs::copy_file(Site() / texture, folder / texture);
        fs::copy_file(Site() / texture, folder / "models" / texture);
    }
    // The param's object arrives while the page is read, before its handlers exist: its box and
    // picture tell that it loaded.
    const std::string script = "settle(1000);\n"
                               "print('param ' + (p.GetSceneBBoxAsString().indexOf('3.99') >= 0));\n"
                               "host.snapshot('relative');\n"
                               "p.ObjectURL = 'models/house.z3q';\n"
                               "print('script ' + waitFor(function() { return loaded > 0; }));\n";
    const PageRun run = Run(PageWith("<param name=\"ObjectURL\" value=\"house.z3q\">", script),
                            {"--allow", folder.string()}, "pages/page.html");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "param true\nscript true\n") << run.err;
    EXPECT_GT(DrawnOver(Snapshot("relative")).red, 0.05);
}

namespace {

// The page's ProgressUpdate handler: every event as "phase msgID text", in order.
constexpr char kProgressLog[] = "var progress = [];\n"
                                "function p::ProgressUpdate(id, msg, phase, percent, v1, v2, text) {\n"
                                "  progress.push(phase + ' ' + msg + ' ' + text);\n"
                                "}\n"
                                "p.SetProgressDisplayMode(8);\n";

} // namespace

// A slow download tells a page in program mode its progress: the status message, byte counts of
// the whole file as they grow, and the end of the status once the house is shown.
TEST_F(ControlPage, ReportsTheProgressOfASlowDownload) {
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse slow = Body(House());
    slow.chunkSize = 128;
    slow.bytesPerSecond = 1000;
    server.Route("/house.z3q", slow);
    const std::string page =
        PageWith("", std::string(kProgressLog) + "p.ObjectURL = '" + server.Url("/house.z3q") +
                         "';\n"
                         "settle(600);\n"
                         "host.snapshot('arriving');\n"
                         "print('loaded ' + waitFor(function() { return loaded > 0; }));\n"
                         "settle(300);\n"
                         "print(progress.join('\\n'));\n");
    const PageRun run = Run(page);
    EXPECT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.out.rfind("loaded true\n", 0), 0u) << run.out;
    std::vector<std::string> events;
    std::stringstream lines(run.out.substr(12));
    for (std::string line; std::getline(lines, line);)
        events.push_back(line);
    ASSERT_GE(events.size(), 3u) << run.out;
    EXPECT_EQ(events.front(), "0 146 Loading 3D geometry") << run.out;
    EXPECT_EQ(events.back(), "2 146 ") << run.out;
    const std::string whole = " of " + std::to_string(House().size()) + " Byte";
    size_t steps = 0;
    for (const std::string& e : events) {
        EXPECT_EQ(e.find("149"), std::string::npos) << "a good load reported a failure: " << run.out;
        if (e.rfind("1 146 ", 0) == 0 && e.find(whole) != std::string::npos) ++steps;
    }
    EXPECT_GE(steps, 2u) << "the byte counts did not grow: " << run.out;
    EXPECT_NE(run.out.find("1 146 " + std::to_string(House().size()) + " Byte" + whole), std::string::npos)
        << run.out;
}

// A load that fails, however it fails, ends its status with "Process aborted..." before the
// status goes, and no ObjectLoaded comes.
TEST_F(ControlPage, TellsThePageThatALoadFailed) {
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse missing = Body("not here");
    missing.status = 404;
    missing.reason = "Not Found";
    server.Route("/missing.z3q", missing);
    wq5::test::HttpResponse cut = Body(House());
    cut.cutAfter = 700;
    cut.headers.push_back({"Content-Length", std::to_string(House().size())});
    server.Route("/cut.z3q", cut);
    server.Route("/text.z3q", Body(std::string(2000, 'x')));
    wq5::test::LoopbackHttpServer closed;
    const std::string refused = closed.Url("/house.z3q");
    closed.Stop();
    const struct {
        const char* name;
        std::string address;
    } cases[] = {
        {"404", server.Url("/missing.z3q")},
        {"cut short", server.Url("/cut.z3q")},
        {"not a model", server.Url("/text.z3q")},
        {"refused", refused},
        {"unknown host", "http://no-such-host.invalid/house.z3q"},
        {"ftp", "ftp://127.0.0.1/house.z3q"},
        {"javascript", "javascript:alert(1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = PageWith(
            "", std::string(kProgressLog) + "p.ObjectURL = '" + c.address +
                    "';\n"
                    "print('ended ' + waitFor(function() {\n"
                    "  return progress.length > 0 && progress[progress.length - 1].charAt(0) == '2';\n"
                    "}, 15000));\n"
                    "settle(300);\n"
                    "print('loaded ' + loaded);\n"
                    "print(progress.join('\\n'));\n");
        const PageRun run = Run(page);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out.rfind("ended true\nloaded 0\n", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("0 149 Process aborted...\n2 "), std::string::npos) << run.out;
    }
}

// A house sent in chunks without a length loads like one with a length; a large chunked body
// that is no model is stopped at its first bytes instead of being held until it ends.
TEST_F(ControlPage, LoadsAChunkedBodyAndStopsAChunkedNonModelEarly) {
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse chunked = Body(House());
    chunked.chunked = true;
    chunked.chunkSize = 200;
    server.Route("/house.z3q", chunked);
    wq5::test::HttpResponse big;
    big.chunked = true;
    big.generatedSize = uint64_t{256} << 20;
    server.Route("/big.z3q", big);
    const std::string page =
        PageWith("", std::string(kProgressLog) + "p.ObjectURL = '" + server.Url("/house.z3q") +
                         "';\n"
                         "print('loaded ' + waitFor(function() { return loaded > 0; }));\n"
                         "progress = [];\n"
                         "p.ObjectURL = '" +
                         server.Url("/big.z3q") +
                         "';\n"
                         "print('ended ' + waitFor(function() {\n"
                         "  return progress.length > 0 && progress[progress.length - 1].charAt(0) == '2';\n"
                         "}, 15000));\n"
                         "print('failed ' + (progress.join('|').indexOf('0 149 ') >= 0));\n");
    const PageRun run = Run(page);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "loaded true\nended true\nfailed true\n");
    wq5::test::HttpRequestRecord request;
    ASSERT_TRUE(server.WaitForEnd("/big.z3q", std::chrono::seconds(5), &request));
    EXPECT_TRUE(request.clientClosedEarly);
}

namespace {

// A COLLADA sphere of lat x lon quads (2 x lat x lon triangles), written ring by ring from the top
// pole down, so that its first triangles are its top.
std::string SphereDae(int lat, int lon) {
    std::string points, triangles;
    char number[32];
    for (int i = 0; i <= lat; ++i)
        for (int j = 0; j < lon; ++j) {
            const double t = 3.14159265358979 * i / lat, p = 2 * 3.14159265358979 * j / lon;
            std::snprintf(number, sizeof number, "%.5f %.5f %.5f ", std::sin(t) * std::cos(p), std::cos(t),
                          std::sin(t) * std::sin(p));
            points += number;
        }
    for (int i = 0; i < lat; ++i)
        for (int j = 0; j < lon; ++j) {
            const int a = i * lon + j, b = i * lon + (j + 1) % lon, c = a + lon, d = b + lon;
            for (int v : {a, c, b, b, c, d})
                triangles += std::to_string(v) + ' ';
        }
    const int count = (lat + 1) * lon;
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<asset><unit name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n"
           "<library_geometries><geometry id=\"s\" name=\"Sphere\"><mesh>\n"
           "<source id=\"sp\"><float_array id=\"spa\" count=\"" +
           std::to_string(3 * count) + "\">" + points +
           "</float_array><technique_common><accessor source=\"#spa\" count=\"" + std::to_string(count) +
           "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
           "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>\n"
           "<vertices id=\"sv\"><input semantic=\"POSITION\" source=\"#sp\"/></vertices>\n"
           "<triangles count=\"" +
           std::to_string(2 * lat * lon) + "\"><input semantic=\"VERTEX\" source=\"#sv\" offset=\"0\"/><p>" +
           triangles +
           "</p></triangles>\n</mesh></geometry></library_geometries>\n"
           "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\"><instance_geometry url=\"#s\"/>"
           "</node></visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>\n";
}

} // namespace

// With IncrementalDisplay on, a large converted object shows while it arrives: a million-triangle
// sphere sent in small pieces and held back at three quarters of its bytes is already shown (a
// subset and the box of its top part) before ObjectLoaded, and grows to the whole sphere after.
TEST_F(ControlPage, ShowsTheArrivingMeshBeforeTheDownloadEnds) {
    const fs::path dae = dir_.write("sphere.dae", SphereDae(500, 1000));
    const fs::path z3q = dir_.path() / "sphere.z3q";
    const PageRun converted = RunProgram({WQ5_CONVERT_OBJECT, dae.string(), z3q.string()}, {}, dir_.path());
    ASSERT_EQ(converted.code, 0) << converted.err;
    const std::string sphere = wq5test::ReadFileBytes(z3q);
    ASSERT_GT(sphere.size(), 100000u);
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse slow = Body(sphere);
    slow.bytesPerSecond = 160000; // 8000 bytes every 50 ms
    slow.holdAfter = sphere.size() * 3 / 4;
    slow.release = std::make_shared<std::atomic<bool>>(false);
    server.Route("/sphere.z3q", slow);
    const std::string page =
        PageWith("<param name=\"IncrementalDisplay\" value=\"true\">",
                 "p.ObjectURL = '" + server.Url("/sphere.z3q") +
                     "';\n"
                     "print('before ' + p.GetSubsetCount() + ' ' + loaded);\n"
                     "waitFor(function() { return p.GetSubsetCount() > 0 || loaded > 0; });\n"
                     "var partial = p.GetSceneBBoxAsString();\n"
                     "print('arriving ' + (p.GetSubsetCount() > 0) + ' ' + loaded);\n"
                     "host.snapshot('arriving');\n"
                     "print('loaded ' + waitFor(function() { return loaded > 0; }, 30000));\n"
                     "var whole = p.GetSceneBBoxAsString();\n"
                     "print('grown ' + (whole != partial));\n"
                     "print('partial ' + partial);\n"
                     "print('whole ' + whole);\n");
    std::atomic<bool> finished{false};
    std::thread releaser([&] {
        // Once the page has looked at what the held bytes show: its picture of them is written.
        const fs::path arriving = dir_.path() / "snapshots" / "arriving.png";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!finished && !fs::exists(arriving) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        slow.release->store(true);
    });
    const PageRun run = Run(page);
    finished = true;
    releaser.join();
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find("\npartial")),
              "before 0 0\narriving true 0\nloaded true\ngrown true")
        << run.out << run.err;
    EXPECT_GT(DrawnOver(Snapshot("arriving")).share, 0.02);
}
