#include "game/script/ScriptCore.h"

#include <new>

#include "engine/core/Assert.h"
#include "framework/core/ProcessEntry.h"
#include "game/script/ProgramMacro.h"
#include "game/script/ScriptMemory.h"
#include "game/script/ScriptPaths.h"
#include "game/script/Sqrat.h"
#include "game/script/sqstdio.h"
#include "squirrel/sqstdaux.h"
#include "squirrel/sqstdblob.h"
#include "squirrel/sqstdmath.h"
#include "squirrel/sqstdstring.h"
#include "squirrel/sqstdsystem.h"

namespace nspSQ {
namespace {

constexpr SQInteger kInitialStack = 32768;

// Script print output and the standard error reports are not shown.
void discardPrint(HSQUIRRELVM, const SQChar*, ...) {}

struct BootScript {
    const char* name;
    bool resident;
    bool run;
};
constexpr BootScript kBootScripts[] = {
    {"utility", true, true},
    {"macro_battle", true, true},
    {"macro_attacking", true, true},
    {"macro_encount", true, true},
    {"macro_production", true, true},
    {"macro_useItem", true, true},
    {"macro_treasure_appear", true, true},
    {"macro_picking", true, true},
    {"npc/PATROL_00", true, false},
    {"npc/WALKING_STUDENT_01", true, false},
};

void deleteEntry(ScriptEntry* e) {
    delete e->script;
    delete e;
}

}  // namespace

ScriptCore::ScriptCore() { clearProgramMacro(); }

ScriptCore::~ScriptCore() {
    for (auto& [name, entry] : scripts_) deleteEntry(entry);
    scripts_.clear();
    Sqrat::releaseClassRecords();
    delete root_;
    root_ = nullptr;
    if (vm_) {
        if (Sqrat::defaultMachine == vm_) Sqrat::defaultMachine = nullptr;
        sq_close(vm_);
        vm_ = nullptr;
    }
    if (ownsMemoryHooks_) removeScriptMemoryHooks();
}

void ScriptCore::initialize() {
    if (vm_) return;
    ownsMemoryHooks_ = installScriptMemoryHooks();
    vm_ = sq_open(kInitialStack);
    root_ = new Sqrat::RootTable(vm_);
    sq_setprintfunc(vm_, discardPrint);

    sq_pushroottable(vm_);
    sqstd_register_iolib(vm_);
    sqstd_register_bloblib(vm_);
    sqstd_register_mathlib(vm_);
    sqstd_register_systemlib(vm_);
    sqstd_register_stringlib(vm_);
    sqstd_seterrorhandlers(vm_);
    sq_pop(vm_, 1);

    Sqrat::defaultMachine = vm_;
    registerScriptAPI();
}

int ScriptCore::bootScripts() {
    int failures = 0;
    for (const BootScript& b : kBootScripts) {
        const char* step = nullptr;
        if (compileSQFile(b.name, b.resident) != kScriptOk)
            step = "compile";
        else if (b.run && runSQFile(b.name) != kScriptOk)
            step = "run";
        if (step) {
            brisal::noteBootFailure(
                (std::string("boot script ") + makeScriptFilePath(b.name) + " (" + step + ")").c_str());
            ++failures;
        }
    }
    return failures;
}

bool ScriptCore::isResident(const char* name) const {
    auto it = scripts_.find(name ? name : "");
    return it != scripts_.end() && it->second->resident;
}

std::int32_t ScriptCore::compileSQFile(const char* name, bool resident) {
    if (!name || !*name) return kScriptNotCompiled;
    const std::string path = makeScriptFilePath(name);
    if (scripts_.count(name)) return kScriptOk;
    auto* entry = new ScriptEntry{nullptr, resident};
    entry->script = new Sqrat::Script(Sqrat::defaultMachine);
    // Names are data, but a name must not lead out of the script folder.
    if (!isScriptPathAllowed(name) || !entry->script->compileFile(path.c_str())) {
        deleteEntry(entry);
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "nspSQ::ScriptCore::compileSQFile",
                                   "Failed to compile script. %s\n", path.c_str());
        return kScriptCompileFailed;
    }
    scripts_.emplace(name, entry);
    return kScriptOk;
}

std::int32_t ScriptCore::runSQFile(const char* name) {
    auto it = scripts_.find(name ? name : "");
    if (it == scripts_.end()) {
        vexa::ReportSuperWarning(__FILE__, __LINE__, "nspSQ::ScriptCore::runSQFile",
                                 "Script file with the specified name is not compiled. %s\n",
                                 name ? name : "");
        return kScriptNotCompiled;
    }
    if (!it->second->script->run()) {
        vexa::ReportSuperWarning(__FILE__, __LINE__, "nspSQ::ScriptCore::runSQFile",
                                 "An error occurred during the execution of the script. %s\n", name);
        return kScriptRunFailed;
    }
    return kScriptOk;
}

std::int32_t ScriptCore::deleteSQFile(const char* name) {
    auto it = scripts_.find(name ? name : "");
    if (it == scripts_.end()) {
        vexa::ReportSuperWarning(__FILE__, __LINE__, "nspSQ::ScriptCore::deleteSQFile",
                                 "Script file with the specified name is not compiled. %s\n",
                                 name ? name : "");
        return kScriptNotCompiled;
    }
    deleteEntry(it->second);
    scripts_.erase(it);
    return kScriptOk;
}

void ScriptCore::deleteNonResidentSQFile() {
    for (auto it = scripts_.begin(); it != scripts_.end();) {
        if (!it->second->resident) {
            deleteEntry(it->second);
            it = scripts_.erase(it);
        } else {
            ++it;
        }
    }
}

SQInteger ScriptCore::collectGarbage() { return vm_ ? sq_collectgarbage(vm_) : 0; }

std::int32_t ScriptCore::runSQString(const char* source) {
    Sqrat::Script script(Sqrat::defaultMachine);
    if (!source || !script.compileString(source)) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "nspSQ::ScriptCore::runSQString",
                                   "Failed to compile script in a string.\n");
        return kScriptCompileFailed;
    }
    if (!script.run()) {
        vexa::ReportSuperWarning(__FILE__, __LINE__, "nspSQ::ScriptCore::runSQString",
                                 "Failed to execute script in a string.\n");
        return kScriptRunFailed;
    }
    return kScriptOk;
}

std::int32_t ScriptCore::writeCompileFile(const char* name, const char* path) {
    auto it = scripts_.find(name ? name : "");
    if (it == scripts_.end()) {
        vexa::ReportSuperWarning(__FILE__, __LINE__, "nspSQ::ScriptCore::writeCompileFile",
                                 "Script file with the specified name is not compiled. %s\n",
                                 name ? name : "");
        return kScriptNotCompiled;
    }
    Sqrat::Script* s = it->second->script;
    if (s->hasClosure()) {
        sq_pushobject(vm_, s->getHandle());
        sqstd_writeclosuretofile(vm_, path);
        sq_pop(vm_, 1);
    }
    return kScriptOk;
}

std::int32_t ScriptCore::callWithIntegers(const char* name, const std::int32_t* args, int count) {
    if (!vm_ || !root_ || !name) return 0;
    Sqrat::FunctionHandle fn(*root_, name);
    if (fn.isNull()) return 0;
    const SQInteger top = sq_gettop(vm_);
    fn.push();
    for (int i = 0; i < count; ++i) sq_pushinteger(vm_, args[i]);
    sq_call(vm_, count + 1, SQFalse, Sqrat::raiseErrors);
    sq_settop(vm_, top);
    return 0;
}

std::int32_t ScriptCore::callSQFunction(const char* name) { return callWithIntegers(name, nullptr, 0); }
std::int32_t ScriptCore::callSQFunction(const char* name, std::int32_t a) {
    const std::int32_t v[] = {a};
    return callWithIntegers(name, v, 1);
}
std::int32_t ScriptCore::callSQFunction(const char* name, std::int32_t a, std::int32_t b) {
    const std::int32_t v[] = {a, b};
    return callWithIntegers(name, v, 2);
}
std::int32_t ScriptCore::callSQFunction(const char* name, std::int32_t a, std::int32_t b, std::int32_t c) {
    const std::int32_t v[] = {a, b, c};
    return callWithIntegers(name, v, 3);
}
std::int32_t ScriptCore::callSQFunction(const char* name, std::int32_t a, std::int32_t b, std::int32_t c,
                                        std::int32_t d) {
    const std::int32_t v[] = {a, b, c, d};
    return callWithIntegers(name, v, 4);
}
std::int32_t ScriptCore::callSQFunction(const char* name, std::int32_t a, std::int32_t b, std::int32_t c,
                                        std::int32_t d, std::int32_t e) {
    const std::int32_t v[] = {a, b, c, d, e};
    return callWithIntegers(name, v, 5);
}
std::int32_t ScriptCore::callSQFunction(const char* name, std::int32_t a, std::int32_t b, std::int32_t c,
                                        std::int32_t d, std::int32_t e, std::int32_t f, std::int32_t g,
                                        std::int32_t h) {
    const std::int32_t v[] = {a, b, c, d, e, f, g, h};
    return callWithIntegers(name, v, 8);
}

void importSQFile(const char* name) {
    ScriptCore* core = ScriptCore::getInstance();
    if (!core) return;
    core->compileSQFile(name, false);
    core->runSQFile(name);
}

}  // namespace nspSQ
