// Runs the same programs in our Squirrel VM and in Lua 5.4 and prints the
// time ratio per program (best of several runs each).
// Usage: sqbench [--runs N] [scripts-dir] [program...]
#include <algorithm>
#include <cstdlib>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <lua.hpp>
#include <sstream>
#include <string>
#include <time.h>
#include <vector>

#include "squirrel/sqstdaux.h"
#include "squirrel/sqstdblob.h"
#include "squirrel/sqstdmath.h"
#include "squirrel/sqstdstring.h"
#include "squirrel/squirrel.h"

namespace {

const char* const kPrograms[] = {"fib",     "loops",    "tables",  "strings", "methods", "fields",
                                 "calls",   "permute",  "wordfreq", "objects", "closures"};

// The time this thread spent running, not the time that passed: on a shared
// machine the wall clock also counts the time other processes held the core,
// which varies far more from run to run than the work measured here.
double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::string squirrelOutput;

void squirrelPrint(HSQUIRRELVM, const SQChar* fmt, ...) {
    char buf[4096];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buf, sizeof(buf), fmt, args);
    va_end(args);
    if (n > 0)
        squirrelOutput.append(
            buf, static_cast<size_t>(n) < sizeof(buf) ? static_cast<size_t>(n) : sizeof(buf) - 1);
}

// Returns seconds, or a negative value when the script failed.
double runSquirrel(const std::string& name, const std::string& source) {
    squirrelOutput.clear();
    HSQUIRRELVM v = sq_open(1024);
    sq_setprintfunc(v, squirrelPrint);
    sq_pushroottable(v);
    sqstd_register_bloblib(v);
    sqstd_register_mathlib(v);
    sqstd_register_stringlib(v);
    sqstd_seterrorhandlers(v);
    sq_pop(v, 1);
    double seconds = -1;
    const double start = threadSeconds();
    if (SQ_SUCCEEDED(sq_compilebuffer(v, source.c_str(), static_cast<SQInteger>(source.size()), name.c_str(),
                                      SQTrue))) {
        sq_pushroottable(v);
        if (SQ_SUCCEEDED(sq_call(v, 1, SQFalse, SQTrue))) {
            seconds = threadSeconds() - start;
        }
        sq_pop(v, 1);
    }
    sq_close(v);
    return seconds;
}

std::string luaOutput;

// print without separators or a newline, as the Squirrel side has it.
int luaPrint(lua_State* L) {
    int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        size_t len = 0;
        const char* s = luaL_tolstring(L, i, &len);
        luaOutput.append(s, len);
        lua_pop(L, 1);
    }
    return 0;
}

double runLua(const std::string& name, const std::string& source) {
    luaOutput.clear();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "print", luaPrint);
    double seconds = -1;
    const double start = threadSeconds();
    if (luaL_loadbuffer(L, source.data(), source.size(), name.c_str()) == LUA_OK &&
        lua_pcall(L, 0, 0, 0) == LUA_OK) {
        seconds = threadSeconds() - start;
    } else {
        std::fprintf(stderr, "lua %s: %s\n", name.c_str(), lua_tostring(L, -1));
    }
    lua_close(L);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int arg = 1;
    if (argc > 2 && std::string(argv[1]) == "--runs") {
        runs = std::max(1, std::atoi(argv[2]));
        arg = 3;
    }
    std::string dir = argc > arg ? argv[arg] : SQBENCH_SCRIPTS_DIR;
    std::vector<std::string> programs;
    for (int i = arg + 1; i < argc; ++i) programs.emplace_back(argv[i]);
    if (programs.empty()) programs.assign(std::begin(kPrograms), std::end(kPrograms));

    std::printf("%-10s %12s %12s %8s\n", "program", "squirrel(s)", "lua(s)", "ratio");
    int failures = 0;
    for (const std::string& name : programs) {
        std::string nut, lua;
        if (!readFile(dir + "/" + name + ".nut", nut) || !readFile(dir + "/" + name + ".lua", lua)) {
            std::fprintf(stderr, "%s: scripts not found in %s\n", name.c_str(), dir.c_str());
            ++failures;
            continue;
        }
        // Best of several runs, alternating which language goes first: the
        // second one in a process otherwise gets memory the first already touched.
        double sq = 0, lu = 0;
        for (int r = 0; r < runs && sq >= 0 && lu >= 0; ++r) {
            double s1, l1;
            if (r % 2 == 0) {
                s1 = runSquirrel(name + ".nut", nut);
                l1 = runLua(name + ".lua", lua);
            } else {
                l1 = runLua(name + ".lua", lua);
                s1 = runSquirrel(name + ".nut", nut);
            }
            sq = s1 < 0 ? s1 : (r == 0 ? s1 : std::min(sq, s1));
            lu = l1 < 0 ? l1 : (r == 0 ? l1 : std::min(lu, l1));
        }
        if (sq < 0 || lu < 0) {
            std::printf("%-10s %12s %12s %8s\n", name.c_str(), sq < 0 ? "FAILED" : "-",
                        lu < 0 ? "FAILED" : "-", "-");
            if (sq < 0) std::fprintf(stderr, "%s", squirrelOutput.c_str());
            ++failures;
            continue;
        }
        const char* check = squirrelOutput == luaOutput ? "" : "  (outputs differ)";
        if (*check) {
            ++failures;
            std::fprintf(stderr, "squirrel: %slua:      %s", squirrelOutput.c_str(), luaOutput.c_str());
        }
        std::printf("%-10s %12.3f %12.3f %8.2f%s\n", name.c_str(), sq, lu, sq / lu, check);
    }
    return failures == 0 ? 0 : 1;
}
