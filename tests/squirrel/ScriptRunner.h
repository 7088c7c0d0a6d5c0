// Test helper: a VM whose print function and error output are captured into strings.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "squirrel/squirrel.h"

namespace sqtest {

class ScriptRunner {
public:
    explicit ScriptRunner(SQInteger stackSize = 1024) {
        v = sq_open(stackSize);
        sq_setforeignptr(v, this);
        sq_setprintfunc(v, &ScriptRunner::print);
        sq_setcompilererrorhandler(v, &ScriptRunner::compilerError);
    }
    ~ScriptRunner() {
        if (v) sq_close(v);
    }
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Compiles and runs a script with the root table as 'this'. Returns false on a
    // compile or runtime error; the message is in error().
    bool run(const std::string& script, const char* source = "test") {
        error_.clear();
        SQInteger top = sq_gettop(v);
        if (SQ_FAILED(sq_compilebuffer(v, script.c_str(), SQInteger(script.size()), source, SQTrue))) {
            captureError();
            sq_settop(v, top);
            return false;
        }
        sq_pushroottable(v);
        bool ok = SQ_SUCCEEDED(sq_call(v, 1, SQFalse, SQTrue));
        if (!ok) captureError();
        sq_settop(v, top);
        return ok;
    }

    // Printed output, or "ERROR: <message>" appended when the script fails.
    std::string output(const std::string& script) {
        out.clear();
        if (!run(script)) out += "ERROR: " + error_;
        return out;
    }

    const std::string& error() const { return error_; }

    HSQUIRRELVM v = nullptr;
    std::string out;
    std::string compileErrors;

private:
    std::string error_;

    void captureError() {
        sq_getlasterror(v);
        const SQChar* s = nullptr;
        if (sq_gettype(v, -1) == OT_STRING && SQ_SUCCEEDED(sq_getstring(v, -1, &s)))
            error_ = s;
        else {
            sq_tostring(v, -1);
            if (SQ_SUCCEEDED(sq_getstring(v, -1, &s))) error_ = s;
            sq_pop(v, 1);
        }
        sq_pop(v, 1);
    }

    static void print(HSQUIRRELVM vm, const SQChar* fmt, ...) {
        auto* self = static_cast<ScriptRunner*>(sq_getforeignptr(vm));
        char buf[4096];
        va_list ap;
        va_start(ap, fmt);
        int n = vsnprintf(buf, sizeof(buf), fmt, ap);
        va_end(ap);
        if (n < 0) return;
        if (n < int(sizeof(buf))) {
            self->out.append(buf, size_t(n));
            return;
        }
        std::string big(size_t(n) + 1, '\0');
        va_start(ap, fmt);
        vsnprintf(big.data(), big.size(), fmt, ap);
        va_end(ap);
        big.resize(size_t(n));
        self->out += big;
    }
    static void compilerError(HSQUIRRELVM vm, const SQChar* desc, const SQChar* src, SQInteger line,
                              SQInteger col) {
        auto* self = static_cast<ScriptRunner*>(sq_getforeignptr(vm));
        char buf[512];
        snprintf(buf, sizeof(buf), "%s line = (%lld) column = (%lld) : error %s\n", src, (long long)line,
                 (long long)col, desc);
        self->compileErrors += buf;
    }
};

// A script and its printed output, or "ERROR: <message>" when it fails; each
// case runs in a fresh VM.
struct Case {
    const char* script;
    const char* expected;
};

inline void runCases(const Case* cases, size_t n) {
    for (size_t i = 0; i < n; i++) {
        ScriptRunner r;
        EXPECT_EQ(r.output(cases[i].script), cases[i].expected) << "script: " << cases[i].script;
    }
}
#define RUN_CASES(c) sqtest::runCases(c, sizeof(c) / sizeof(c[0]))

// In-memory byte stream for sq_writeclosure / sq_readclosure.
struct ClosureBuffer {
    std::vector<unsigned char> data;
    size_t pos = 0;
    static SQInteger write(SQUserPointer up, SQUserPointer p, SQInteger n) {
        auto* b = static_cast<ClosureBuffer*>(up);
        b->data.insert(b->data.end(), static_cast<unsigned char*>(p), static_cast<unsigned char*>(p) + n);
        return n;
    }
    static SQInteger read(SQUserPointer up, SQUserPointer p, SQInteger n) {
        auto* b = static_cast<ClosureBuffer*>(up);
        if (b->pos + size_t(n) > b->data.size()) return -1;
        memcpy(p, b->data.data() + b->pos, size_t(n));
        b->pos += size_t(n);
        return n;
    }
};

// A debug hook that logs each event as its letter and line ("c1", "l3", "r4").
inline std::vector<std::string> hookEvents;
inline SQInteger recordHookEvent(HSQUIRRELVM v) {
    SQInteger type = 0, line = 0;
    sq_getinteger(v, 2, &type);
    sq_getinteger(v, 4, &line);
    hookEvents.push_back(std::string(1, char(type)) + std::to_string(line));
    return 0;
}
// Clears the log and sets that hook on r's VM, with debug information on.
inline void watchEvents(ScriptRunner& r) {
    hookEvents.clear();
    sq_enabledebuginfo(r.v, SQTrue);
    sq_newclosure(r.v, recordHookEvent, 0);
    sq_setdebughook(r.v);
}

}  // namespace sqtest
