#include <gtest/gtest.h>

#include "framework/core/ProcessEntry.h"
#include "game/script/ScriptFixture.h"

namespace {

using scripttest::ScriptFixture;
using ScriptCoreTest = ScriptFixture;

TEST_F(ScriptCoreTest, MachineHasTheLibrariesAndDiscardsPrint) {
    EXPECT_EQ(
        runInt(
            "::r <- (typeof blob == \"class\" && typeof file == \"class\" && typeof sqrt == \"function\" &&"
            " typeof clock == \"function\" && typeof format == \"function\" && typeof loadfile == "
            "\"function\" && typeof stdout == \"file\" && typeof SQ == \"table\")"),
        1);
    // The system library offers no environment or shell access.
    EXPECT_EQ(runInt("::r <- (\"getenv\" in getroottable() || \"system\" in getroottable())"), 0);
    capture.clear();
    EXPECT_EQ(core->runSQString("print(\"hidden text\")"), 0);
    EXPECT_EQ(capture.text().find("hidden text"), std::string::npos);
}

TEST_F(ScriptCoreTest, CompileRunAndDeleteByName) {
    writeScript("lib", "::counter <- (\"counter\" in getroottable()) ? ::counter + 1 : 1;");
    EXPECT_EQ(core->compileSQFile("lib", false), 0);
    EXPECT_EQ(rootInt("counter"), -12345);  // compiled, not yet run
    EXPECT_EQ(core->runSQFile("lib"), 0);
    EXPECT_EQ(core->runSQFile("lib"), 0);
    EXPECT_EQ(rootInt("counter"), 2);
    // A second compile keeps the first entry and its resident flag.
    EXPECT_EQ(core->compileSQFile("lib", true), 0);
    EXPECT_FALSE(core->isResident("lib"));
    EXPECT_EQ(core->deleteSQFile("lib"), 0);
    EXPECT_FALSE(core->isCompiled("lib"));
    // What the top level stored stays.
    EXPECT_EQ(rootInt("counter"), 2);
}

TEST_F(ScriptCoreTest, ResultCodesAndReports) {
    capture.clear();
    EXPECT_EQ(core->compileSQFile("", true), 3);
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(core->compileSQFile("missing", true), 1);
    EXPECT_NE(capture.text().find("Failed to compile script."), std::string::npos);
    EXPECT_FALSE(core->isCompiled("missing"));
    EXPECT_EQ(core->runSQFile("missing"), 3);
    EXPECT_NE(capture.text().find("Script file with the specified name is not compiled. missing"),
              std::string::npos);
    EXPECT_EQ(core->deleteSQFile("missing"), 3);
    EXPECT_EQ(core->writeCompileFile("missing", "ROOT:/x.cnut"), 3);

    writeScript("throws", "throw \"boom\";");
    EXPECT_EQ(core->compileSQFile("throws", false), 0);
    EXPECT_EQ(core->runSQFile("throws"), 2);
    EXPECT_TRUE(core->isCompiled("throws"));
    EXPECT_NE(capture.text().find("An error occurred during the execution of the script. throws"),
              std::string::npos);

    writeScript("bad", "function (");
    EXPECT_EQ(core->compileSQFile("bad", false), 1);

    EXPECT_EQ(core->runSQString("local x = ;"), 1);
    EXPECT_EQ(core->runSQString("throw 1;"), 2);
    EXPECT_EQ(core->runSQString("::ok <- 5;"), 0);
    EXPECT_EQ(rootInt("ok"), 5);
}

TEST_F(ScriptCoreTest, NamesCannotLeaveTheScriptFolder) {
    tmp.write("outside.nut", "::escaped <- 1;");
    EXPECT_EQ(core->compileSQFile("../outside", false), 1);
    EXPECT_EQ(runInt("::r <- SQ.import(\"../outside\")"), -12345);
    EXPECT_EQ(rootInt("escaped"), -12345);
}

TEST_F(ScriptCoreTest, CallByNameWithIntegers) {
    ASSERT_EQ(
        core->runSQString("function mapChangeEffect(a,b,c,d,e,f,g,h) { ::got <- [this == getroottable(), "
                          "a,b,c,d,e,f,g,h]; }\n function one(a) { ::one <- a; }\n"
                          "function none() { ::none <- 7; }\n function fails(a) { throw \"x\"; }"),
        0);
    EXPECT_EQ(core->callSQFunction("mapChangeEffect", 1, 2, 3, 4, 5, 6, 7, -8), 0);
    EXPECT_EQ(runInt("::r <- (::got[0] && ::got[1] == 1 && ::got[4] == 4 && ::got[8] == -8) ? 1 : 0"), 1);
    core->callSQFunction("one", 2147483647);
    EXPECT_EQ(rootInt("one"), 2147483647);
    core->callSQFunction("none");
    EXPECT_EQ(rootInt("none"), 7);
    capture.clear();
    EXPECT_EQ(core->callSQFunction("notDefinedAnywhere", 1), 0);
    EXPECT_EQ(capture.text(), "");
    const SQInteger top = sq_gettop(v);
    EXPECT_EQ(core->callSQFunction("fails", 1), 0);
    EXPECT_EQ(sq_gettop(v), top);
}

TEST_F(ScriptCoreTest, BootScriptsCompileResidentAndImportsAreNot) {
    const char* names[] = {
        "utility",          "macro_battle",          "macro_attacking",       "macro_encount",
        "macro_production", "macro_useItem",         "macro_treasure_appear", "macro_picking",
        "npc/PATROL_00",    "npc/WALKING_STUDENT_01"};
    for (const char* n : names) writeScript(n, "local unused = 1;");
    writeScript("utility", "::bootRan <- (\"bootRan\" in getroottable()) ? ::bootRan + 1 : 1;");
    writeScript("npc/PATROL_00", "::patrolRan <- 1;");
    writeScript("extra", "::extraRuns <- (\"extraRuns\" in getroottable()) ? ::extraRuns + 1 : 1;");
    core->bootScripts();
    for (const char* n : names) {
        EXPECT_TRUE(core->isCompiled(n)) << n;
        EXPECT_TRUE(core->isResident(n)) << n;
    }
    EXPECT_EQ(rootInt("bootRan"), 1);
    EXPECT_EQ(rootInt("patrolRan"), -12345);  // compiled only

    EXPECT_EQ(core->runSQString("SQ.import(\"extra\"); SQ.import(\"extra\");"), 0);
    EXPECT_EQ(rootInt("extraRuns"), 2);  // import of a compiled script runs it again
    EXPECT_FALSE(core->isResident("extra"));
    core->deleteNonResidentSQFile();
    core->collectGarbage();
    EXPECT_FALSE(core->isCompiled("extra"));
    EXPECT_TRUE(core->isCompiled("npc/PATROL_00"));
}

TEST_F(ScriptCoreTest, BootScriptsThatFailAreBootFailures) {
    const char* names[] = {
        "utility",          "macro_battle",          "macro_attacking",       "macro_encount",
        "macro_production", "macro_useItem",         "macro_treasure_appear", "macro_picking",
        "npc/PATROL_00",    "npc/WALKING_STUDENT_01"};
    for (const char* n : names) writeScript(n, "local unused = 1;");
    writeScript("macro_battle", "function broken( {");
    writeScript("macro_picking", "throw \"no picking\";");
    brisal::beginBootPhase();
    EXPECT_EQ(core->bootScripts(), 2);
    const brisal::RunSummary r = brisal::lastRunSummary();
    brisal::endBootPhase();
    EXPECT_EQ(r.bootFailures, 2u);
    EXPECT_NE(r.firstBootFailure.find("macro_battle"), std::string::npos) << r.firstBootFailure;
    EXPECT_NE(r.firstBootFailure.find("(compile)"), std::string::npos) << r.firstBootFailure;
    EXPECT_NE(brisal::describeRun(r).find("the boot had 2 failures"), std::string::npos);
    // The scripts after a failing one still load.
    EXPECT_TRUE(core->isCompiled("npc/WALKING_STUDENT_01"));
}

}  // namespace
