/*
 * Runs the single-file and the folder conversion programs inside the test process and checks their
 * exit codes, both text streams and the parameters they hand on. Args imitates a command line;
 * RunObject and RunDirectory pass it to the program together with a callback that only records
 * what it was given, and the tests read that record, so no model is converted. The parsers beneath
 * are also driven directly, through tables of arguments and expected results. The two programs
 * read angle options differently: the first takes them at any place, the second only before the
 * folders.
 */
#include "cli/cmdline/cmdline.h"
#include "cli/convert/convert_programs.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <vector>

namespace {

// The arguments of one run, the program name first.
struct Args {
    // The pointers below lead into the buffers of these strings, so texts must not change once
    // they are taken. An Args is therefore built in place and passed by reference: in a copy, the
    // pointers would still lead to the strings of the Args it came from.
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    Args(std::initializer_list<std::string> arguments) : texts{"WQ5Convert"} {
        // All texts are in before the first c_str() is taken, since growing the vector can move
        // its strings. Args{} still holds the program name, so its argc() is 1.
        texts.insert(texts.end(), arguments);
        for (const std::string& t : texts)
            pointers.push_back(t.c_str());
    }
    int argc() const { return static_cast<int>(pointers.size()); }
    const char* const* argv() const { return pointers.data(); }
};

struct ObjectCall {
    std::string source, target;
    P3DParams params;
    bool progress;
};

struct ObjectRun {
    int exit;
    std::string out, err;
    std::optional<ObjectCall> call;
};

ObjectRun RunObject(const Args& args, bool succeed = true, int progressCalls = 3) {
    ObjectRun run{};
    std::ostringstream out, err;
    run.exit = RunConvertObject(args.argc(), args.argv(), "WQ5ConvertObject", out, err,
                                [&](const std::string& s, const std::string& t, const P3DParams& p,
                                    const ConversionProgress& progress) {
                                    run.call = ObjectCall{s, t, p, static_cast<bool>(progress)};
                                    // An empty callback skips the loop. Otherwise the default
                                    // three calls report 0, 1/3 and 2/3, and each must answer
                                    // true.
                                    for (int i = 0; progress && i < progressCalls; ++i)
                                        EXPECT_TRUE(progress(i / 3.0f, nullptr));
                                    return succeed;
                                });
    run.out = out.str();
    run.err = err.str();
    return run;
}

const char kUsage[] = "WQ5ConvertObject  src [dst] [/S] [/P]\n"
                      "src          Quelle\n"
                      "dst          Ziel\n"
                      "/S           Kantenschärfe\n"
                      "/P           Fortschrittsanzeige\n"
                      "\n"
                      "\n";

TEST(ConvertObjectTest, NoArgumentsPrintTheUsageText) {
    const ObjectRun run = RunObject(Args{});
    EXPECT_EQ(run.exit, -1);
    EXPECT_EQ(run.out, kUsage);
    EXPECT_FALSE(run.call);
    EXPECT_EQ(static_cast<unsigned char>(run.exit), 255) << "the exit status a shell sees";
}

TEST(ConvertObjectTest, UsageErrorsPrintTheUsageNameTheArgumentAndConvertNothing) {
    struct Case {
        Args args;
        const char* problem; // the line on the error stream
    };
    const Case cases[] = {
        {{"a.3ds", "b.z3q", "c"}, "unexpected argument c"},           // a third positional
        {{"a.3ds", "/S"}, "a value is needed: /S"},                   // an angle without value
        {{"a.3ds", "/S:"}, "a value is needed: /S:"},                 // an empty value is no value
        {{"-:x", "a.3ds"}, "an option without a name: -:x"},          // an option without a name
        {{"a.3ds", "-"}, "an option without a name: -"},              // the same without anything after it
        {{"a.3ds", "-Q:1"}, "unknown option -Q:1"},                   // an option no parameter has
        {{"a.3ds", "/P:x"}, "a value that cannot be read: /P:x"},     // progress value that is no integer
        {{"/S:30"}, "src is missing"},                                // the source is missing
        {{"a.3ds", "/S:abc"}, "a value that cannot be read: /S:abc"}, // an angle that is no number
        {{"a.3ds", "/S:30deg"}, "a value that cannot be read: /S:30deg"}, // nor one with something after it
        {{"a.3ds", "/S:nan"}, "a value that cannot be read: /S:nan"},     // nor one that is not finite
        {{"a.3ds", "/S:0x1E"}, "a value that cannot be read: /S:0x1E"},   // nor a hexadecimal one
    };
    for (const Case& c : cases) {
        const ObjectRun run = RunObject(c.args);
        EXPECT_EQ(run.exit, -1) << c.args.texts[1];
        // The usage goes to the output stream and the reason to the error stream, where it follows
        // the program's name and is the only line.
        EXPECT_EQ(run.out, kUsage) << c.args.texts[1];
        EXPECT_EQ(run.err, std::string("WQ5ConvertObject: ") + c.problem + "\n") << c.args.texts[1];
        EXPECT_FALSE(run.call) << c.args.texts[1];
    }
}

TEST(ConvertObjectTest, HelpPrintsTheUsageAndExitsWithZero) {
    // Help is honoured even behind a source path, and nothing is converted then. Exit code 0 and
    // an empty error stream set it apart from a usage error, which prints the same text.
    for (const Args& args : {Args{"--help"}, Args{"a.3ds", "-h"}}) {
        const ObjectRun run = RunObject(args);
        EXPECT_EQ(run.exit, 0);
        EXPECT_EQ(run.out, kUsage);
        EXPECT_EQ(run.err, "");
        EXPECT_FALSE(run.call);
    }
}

TEST(ConvertObjectTest, ASlashWordThatIsNoOptionIsAPathInTheRootFolder) {
    struct Case {
        Args args;
        const char* source;
        const char* target;
    };
    // What stands between the slash and the colon must be an option's whole name: /Sx.dae is not
    // S, so it is the source, while the /s:30 behind it is an angle. /Q:1 becomes the target here,
    // whereas -Q:1 is a usage error, since an unknown word with a dash is not taken as a path.
    const Case cases[] = {
        {{"/x.dae", "out.z3q"}, "/x.dae", "out.z3q"}, {{"/x.dae"}, "/x.dae", "/x.z3q"},
        {{"a.3ds", "/Q:1"}, "a.3ds", "/Q:1"},         {{"/:x", "a.3ds"}, "/:x", "a.3ds"},
        {{"/Sx.dae", "/s:30"}, "/Sx.dae", "/Sx.z3q"},
    };
    for (const Case& c : cases) {
        const ObjectRun run = RunObject(c.args);
        ASSERT_TRUE(run.call) << c.args.texts[1] << ": " << run.err;
        EXPECT_EQ(run.exit, 0);
        EXPECT_EQ(run.call->source, c.source);
        EXPECT_EQ(run.call->target, c.target);
    }
}

TEST(ConvertObjectTest, OptionsSetTheCreaseAngleTargetAndProgress) {
    struct Case {
        Args args;
        // Without a target, or with an empty one, the source's last extension is replaced:
        // chair.v2.3ds gives chair.v2.z3q. A dot in a folder name does not count, so
        // models.d/chair gets .z3q appended.
        const char* target;
        int sharpEdgeOpt;
        // In radians: 30 degrees times 0.017453292 is 0.5235988. The same number is the preset
        // that stays when the angle is left out or not used, so sharpEdgeOpt has to tell the two
        // apart.
        float threshold;
        // A bare /P and /p:1 switch the dots on, and /P:0 leaves them off. In -P:12x the leading
        // 12 is enough, whereas /P:x has no digit to read and is a usage error.
        bool dots;
    };
    // Angles of 0, -30 and 400 can be read but leave SharpEdgeOpt at 0 without an error, while
    // 359.5 is taken. A repeated option counts by its last value, so /S:90 followed by /s:45 gives
    // 45.
    const Case cases[] = {
        {{"-s:30", "chair.3ds"}, "chair.z3q", 1, 0.5235988f, false},
        {{"chair.3ds", "/S:400"}, "chair.z3q", 0, 0.5235988f, false},
        {{"chair.3ds", "/S:0"}, "chair.z3q", 0, 0.5235988f, false},
        {{"chair.3ds", "/S:-30"}, "chair.z3q", 0, 0.5235988f, false},
        {{"chair.3ds", "/S:1e1"}, "chair.z3q", 1, 10 * 0.017453292f, false},
        {{"chair.3ds", "/S:90", "/s:45"}, "chair.z3q", 1, 45 * 0.017453292f, false},
        {{"chair.3ds", "/S:359.5"}, "chair.z3q", 1, 359.5f * 0.017453292f, false},
        {{"chair.3ds", "/P"}, "chair.z3q", 0, 0.5235988f, true},
        {{"chair.3ds", "/P:0"}, "chair.z3q", 0, 0.5235988f, false},
        {{"/p:1", "chair.3ds"}, "chair.z3q", 0, 0.5235988f, true},
        {{"chair.3ds", "-P:12x"}, "chair.z3q", 0, 0.5235988f, true},
        {{"chair.3ds", "out/table.z3q"}, "out/table.z3q", 0, 0.5235988f, false},
        {{"chair.3ds", ""}, "chair.z3q", 0, 0.5235988f, false},
        {{"/home/u/models/chair.v2.3ds"}, "/home/u/models/chair.v2.z3q", 0, 0.5235988f, false},
        {{"models.d/chair"}, "models.d/chair.z3q", 0, 0.5235988f, false},
    };
    for (const Case& c : cases) {
        const ObjectRun run = RunObject(c.args);
        const std::string what = c.args.texts[1];
        ASSERT_TRUE(run.call) << what;
        EXPECT_EQ(run.exit, 0) << what;
        EXPECT_EQ(run.call->target, c.target) << what;
        EXPECT_EQ(run.call->params.SharpEdgeOpt, c.sharpEdgeOpt) << what;
        EXPECT_FLOAT_EQ(run.call->params.SharpEdgeThreshold, c.threshold) << what;
        // The encoder takes the angle only under its valid bit.
        EXPECT_EQ((run.call->params.valid & kP3DValidSharpEdge) != 0, c.sharpEdgeOpt == 1) << what;
        EXPECT_EQ(run.call->params.XYZBitCnt, 12) << what;
        EXPECT_EQ(run.call->progress, c.dots) << what;
        EXPECT_EQ(run.out, c.dots ? "...\n" : "") << what;
    }
}

TEST(ConvertObjectTest, ProgressWithoutACallPrintsNoLineBreak) {
    // Progress is asked for, but the converter never reports any. The line break belongs to the
    // dots, so without a dot the output stays empty.
    const ObjectRun run = RunObject({"chair.3ds", "/P"}, true, 0);
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.out, "");
}

TEST(ConvertObjectTest, AFailedConversionExitsWithMinusOneWithoutText) {
    const ObjectRun run = RunObject({"chair.3ds"}, false);
    EXPECT_EQ(run.exit, -1);
    EXPECT_EQ(run.out, "");
}

TEST(CommandLineParserTest, ResultCodesTellTheKindOfError) {
    struct Case {
        Args args;
        int result;
    };
    const Case cases[] = {
        {{}, kCmdLineMissing},
        {{"a", "b", "c"}, kCmdLineUnknown},
        {{"a", "/S"}, kCmdLineBadValue},
        {{"-:1", "a"}, kCmdLineBadValue},
        {{"a", "-X"}, kCmdLineUnknown},
        {{"a", "/X"}, kCmdLineOk}, // a path: no option is called X
        {{"a", "b", "/X"}, kCmdLineUnknown},
        {{"a", "/P:?"}, kCmdLineBadValue},
        {{"a", "/S:1", "/P"}, kCmdLineOk},
        {{"a", "/S:x"}, kCmdLineBadValue},
    };
    for (const Case& c : cases) {
        std::string src, dst;
        double angle = 0;
        bool progress = false;
        CommandLineParser parser(c.args.argc(), c.args.argv());
        // The positional words are handed out in the order of these AddString calls, so src must
        // be added before dst. The text before the line break is the name that the usage shows,
        // the rest its explanation.
        parser.AddString(&src, true, "src\nQuelle");
        parser.AddString(&dst, false, "dst\nZiel");
        parser.AddFloat("S", &angle, false, "Kantenschärfe");
        parser.AddBool("P", &progress, false, "Fortschrittsanzeige");
        EXPECT_EQ(parser.Parse(), c.result) << c.args.texts.size();
    }
}

TEST(CommandLineParserTest, AParameterWithoutDescriptionIsLeftOutOfTheUsage) {
    const Args args{};
    std::string name, bare;
    CommandLineParser parser(args.argc(), args.argv());
    parser.AddString(&name, true, "a-very-long-name\nLong");
    parser.AddString(&bare, false, "bare");
    // Parse is not called here, so no place to store a value is needed. The empty description
    // keeps Z out of the list of explanations, yet the first line still shows it, without brackets
    // because it is required.
    parser.AddFloat("Z", nullptr, true, "");
    EXPECT_EQ(parser.Usage("p"), "p  a-very-long-name [bare] /Z\na-very-long-name Long\n\n");
}

TEST(ConvertDirectoryTest, ArgumentsAreReadAsTheProgramReadsThem) {
    using E = DirectoryArguments::Error;
    struct Case {
        Args args;
        E error;
        double angle;
        const char* source;
        const char* target;
    };
    // Only a slash starts an angle here: -s:30 is a folder name. Options end at the first folder,
    // so /s:30 behind src is an error and not a target. A single folder serves as source and
    // target, and a third is ignored.
    const Case cases[] = {
        {{}, E::kNoArguments, 0, "", ""},
        {{"/s:30"}, E::kNoSource, 30, "", ""},
        {{"/s:45", "/S:30"}, E::kNoSource, 30, "", ""},
        {{"tree"}, E::kNone, 0, "tree", "tree"},
        {{"/s:30", "tree"}, E::kNone, 30, "tree", "tree"},
        {{"/s:45", "/S:30", "src", "dst"}, E::kNone, 30, "src", "dst"},
        {{"/s:abc", "src"}, E::kBadAngle, 0, "", ""},
        {{"/s:30", "/s:", "src"}, E::kBadAngle, 30, "", ""},
        {{"src", "dst", "ignored"}, E::kNone, 0, "src", "dst"},
        {{"src", "/s:30"}, E::kOptionAfterFolder, 0, "src", ""},
        {{"-s:30", "src"}, E::kNone, 0, "-s:30", "src"},
        {{""}, E::kEmptyFolder, 0, "", ""},
        {{"src", ""}, E::kEmptyFolder, 0, "src", ""},
    };
    for (const Case& c : cases) {
        const DirectoryArguments a = ParseDirectoryArguments(c.args.argc(), c.args.argv());
        const std::string what = c.args.texts.size() > 1 ? c.args.texts[1] : "(none)";
        EXPECT_EQ(a.error, c.error) << what;
        // An angle read before the error stays: /s:30 followed by an empty /s: reports kBadAngle
        // with 30. Whole degrees are exact in a double, so a plain comparison will do.
        EXPECT_EQ(a.angle, c.angle) << what;
        if (c.error == E::kNone) {
            EXPECT_EQ(a.source, c.source) << what;
            EXPECT_EQ(a.target, c.target) << what;
        }
    }
}

struct DirectoryRun {
    int exit;
    std::string out, err;
    int calls = 0;
    P3DParams params;
    std::string source, target;
};

DirectoryRun RunDirectory(const Args& args, bool succeed = true) {
    DirectoryRun run{};
    std::ostringstream out, err;
    run.exit = RunConvertDirectory(
        args.argc(), args.argv(), "WQ5ConvertDirectory", out, err,
        [&](const std::string& s, const std::string& t, const P3DParams& p, ConversionTally& tally) {
            ++run.calls;
            run.params = p;
            run.source = s;
            run.target = t;
            tally.converted = 4;
            tally.refused = succeed ? 0 : 1;
            return succeed;
        });
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(ConvertDirectoryTest, ConvertsAnExistingTreeAndReportsASummary) {
    wq5test::TempDir dir;
    const std::string tree = dir.path().string();
    DirectoryRun run = RunDirectory({"/s:30", tree});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.calls, 1);
    EXPECT_EQ(run.source, tree);
    EXPECT_EQ(run.target, tree);
    EXPECT_EQ(run.params.SharpEdgeOpt, 1);
    EXPECT_FLOAT_EQ(run.params.SharpEdgeThreshold, 0.5235988f);
    // The threshold for 30 degrees equals the preset, so only SharpEdgeOpt and the valid bit prove
    // that the option arrived.
    EXPECT_NE(run.params.valid & kP3DValidSharpEdge, 0u);
    EXPECT_EQ(run.out, "WQ5ConvertDirectory: 4 converted, 0 refused, 0 failed\n");
    EXPECT_EQ(run.err, "");

    // 400 is a number, so the arguments are accepted, but the angle is not used and the preset
    // stays. The summary is printed for a failed run too, and the exit code tells of the failure.
    run = RunDirectory({"/s:400", tree, tree + "/out"}, false);
    EXPECT_EQ(run.exit, -1);
    EXPECT_EQ(run.params.SharpEdgeOpt, 0);
    EXPECT_FLOAT_EQ(run.params.SharpEdgeThreshold, 0.5235988f);
    EXPECT_EQ(run.params.valid & kP3DValidSharpEdge, 0u);
    EXPECT_EQ(run.target, tree + "/out");
    EXPECT_EQ(run.out, "WQ5ConvertDirectory: 4 converted, 1 refused, 0 failed\n");
}

TEST(ConvertDirectoryTest, BadArgumentsAndMissingFoldersFailWithAMessage) {
    wq5test::TempDir dir;
    const std::string tree = dir.path().string();
    struct Case {
        Args args;
        const char* message; // begins the error text
    };
    const Case cases[] = {
        {{}, "usage: WQ5ConvertDirectory [/s:<angle>]... <source folder> [<target folder>]\n"},
        {{"/s:30"}, "usage: "},
        {{tree, "/s:30"}, "WQ5ConvertDirectory: angle options go before the source folder\nusage: "},
        {{"/s:abc", tree}, "WQ5ConvertDirectory: an angle option does not hold a number\nusage: "},
        {{tree, ""}, "WQ5ConvertDirectory: a folder name is empty\n"},
        {{tree + "/no/such/folder"}, "WQ5ConvertDirectory: the source folder \""},
    };
    for (const Case& c : cases) {
        const DirectoryRun run = RunDirectory(c.args);
        const std::string what = c.args.texts.size() > 1 ? c.args.texts[1] : "(none)";
        EXPECT_EQ(run.exit, -1) << what;
        EXPECT_EQ(run.calls, 0) << what;
        EXPECT_EQ(run.out, "") << what;
        // Only the beginning is compared, because the last message goes on with the temporary
        // folder's path, which is not fixed.
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << what << ": " << run.err;
    }
}

TEST(ConvertDirectoryTest, HelpPrintsTheUsageAndConvertsNothing) {
    for (const Args& args : {Args{"--help"}, Args{"/s:30", "-h"}}) {
        const DirectoryRun run = RunDirectory(args);
        EXPECT_EQ(run.exit, 0);
        EXPECT_EQ(run.calls, 0);
        // Help writes the usage to the output stream, while the argument errors above write it to
        // the error stream.
        EXPECT_EQ(run.out, "usage: WQ5ConvertDirectory [/s:<angle>]... <source folder> [<target folder>]\n");
        EXPECT_EQ(run.err, "");
    }
}

} // namespace
