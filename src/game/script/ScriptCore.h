// The script core: the program's one script machine, its table of compiled
// scripts, and the calls game code makes into scripts by name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "framework/core/QVSingleton.h"
#include "squirrel/squirrel.h"

namespace Sqrat {
class RootTable;
class Script;
}  // namespace Sqrat

namespace nspSQ {

// Result codes of the core's operations.
enum ScriptResult : std::int32_t {
    kScriptOk = 0,
    kScriptCompileFailed = 1,
    kScriptRunFailed = 2,
    kScriptNotCompiled = 3,
};

struct ScriptEntry {
    Sqrat::Script* script = nullptr;
    bool resident = false;
};

class ScriptCore : public brisal::QVSingleton<ScriptCore> {
public:
    ScriptCore();
    ~ScriptCore() override;

    // Opens and configures the machine and registers the script API.
    void initialize();
    // Compiles (and mostly runs) the boot scripts; the application's load
    // hook calls it near its end. Each script that fails to compile or run
    // is a boot failure; returns how many did.
    int bootScripts();

    std::int32_t compileSQFile(const char* name, bool resident);
    std::int32_t runSQFile(const char* name);
    std::int32_t deleteSQFile(const char* name);
    void deleteNonResidentSQFile();
    SQInteger collectGarbage();
    std::int32_t runSQString(const char* source);
    std::int32_t writeCompileFile(const char* name, const char* path);

    // Calls the global script function `name` with `this` = the root table
    // and the integers in order; a name the scripts do not define does
    // nothing. Always 0.
    std::int32_t callSQFunction(const char* name);
    std::int32_t callSQFunction(const char* name, std::int32_t a);
    std::int32_t callSQFunction(const char* name, std::int32_t a, std::int32_t b);
    std::int32_t callSQFunction(const char* name, std::int32_t a, std::int32_t b, std::int32_t c);
    std::int32_t callSQFunction(const char* name, std::int32_t a, std::int32_t b, std::int32_t c,
                                std::int32_t d);
    std::int32_t callSQFunction(const char* name, std::int32_t a, std::int32_t b, std::int32_t c,
                                std::int32_t d, std::int32_t e);
    std::int32_t callSQFunction(const char* name, std::int32_t a, std::int32_t b, std::int32_t c,
                                std::int32_t d, std::int32_t e, std::int32_t f, std::int32_t g,
                                std::int32_t h);

    HSQUIRRELVM getVM() const { return vm_; }
    bool isCompiled(const char* name) const { return scripts_.count(name ? name : "") != 0; }
    bool isResident(const char* name) const;

    // Builds the namespace table SQ, its classes and functions, and the
    // constant table (the last step of initialize).
    void registerScriptAPI();

private:
    std::int32_t callWithIntegers(const char* name, const std::int32_t* args, int count);

    HSQUIRRELVM vm_ = nullptr;
    Sqrat::RootTable* root_ = nullptr;
    std::map<std::string, ScriptEntry*> scripts_;
    bool ownsMemoryHooks_ = false;
};

// Script global SQ.import: compiles the named script (not resident) and runs
// it; nothing without a script core.
void importSQFile(const char* name);

// Fills the constant table (part of the registration).
void registerScriptConstants(HSQUIRRELVM v);

}  // namespace nspSQ
