// The virtual machine (one per thread of the script language) and its opcodes.
#pragma once

#include <cstddef>

#include "squirrel/sqobject.h"

namespace sqi {

enum Op : uint8_t {
    OP_LOADK,      // a = literals[b]
    OP_LOADINT,    // a = b
    OP_LOADFLOAT,  // a = bits b
    OP_LOADNULL,   // a .. a+c-1 = null
    OP_LOADBOOL,   // a = b != 0
    OP_MOVE,       // a = b
    OP_GETK,       // a = c[literals[b]]
    OP_GET,        // a = c[d]
    OP_SET,        // c[d] = b ; a = b (a=0xFF: no result)
    OP_SETK,       // c[literals[d]] = b
    OP_NEWSLOT,    // c[d] <- b ; a = b
    OP_NEWSLOTA,   // class c: slot d = b with attributes in a; static flag in high bit of... (see compiler)
    OP_DELETE,     // a = delete c[d]
    OP_GETTHIS,    // a = this.literals[b] falling back to the root table; d=1: a+1 = this too (calls)
    OP_SETTHIS,    // this.literals[d] = c ; a = c (falls back to root table)
    OP_GETFREE,    // a = free[b]
    OP_GETROOT,    // a = root table
    OP_GETBASE,    // a = base class of the running method
    OP_VARGC,      // a = number of extra arguments
    OP_GETVARGV,   // a = vargv[c]
    OP_ADD,
    OP_SUB,
    OP_MUL,
    OP_DIV,
    OP_MOD,
    OP_BAND,
    OP_BOR,
    OP_BXOR,
    OP_SHL,
    OP_SHR,
    OP_USHR,
    OP_ADDI,  // a = c + (int8)d
    OP_EQ,
    OP_NE,
    OP_LT,
    OP_LE,
    OP_GT,
    OP_GE,
    OP_CMP3,
    OP_JLT,  // if !(c < d) jump b  (fused compare and jump)
    OP_JLE,
    OP_JGT,
    OP_JGE,
    OP_JEQ,
    OP_JNE,
    OP_NOT,
    OP_NEG,
    OP_BNOT,
    OP_TYPEOF,
    OP_IN,          // a = c in d
    OP_INSTANCEOF,  // a = c instanceof d
    OP_CLONE,
    OP_DELEGATE,  // d.setdelegate(c); a = d
    OP_JMP,
    OP_JZ,         // if !a jump b
    OP_JNZ,        // if a jump b
    OP_CALL,       // a = call c with d arguments (c+1 = this)
    OP_TAILCALL,   // as OP_CALL, in 'return f(...)' right before the OP_RETURN of a
    OP_PREPCALLK,  // a = c[literals[b]]; a+1 = c
    OP_PREPCALL,   // a = c[d]; a+1 = c
    OP_RETURN,     // return a (0xFF: null)
    OP_CLOSURE,    // a = closure of functions[b]; free values taken from registers listed after
    OP_NEWTABLE,
    OP_NEWARRAY,
    OP_APPEND,    // array a append c
    OP_NEWCLASS,  // a = class (base c or 0xFF, attributes d or 0xFF)
    OP_FOREACH,   // a: container, a+1 iterator, a+2 key, a+3 value; jump b when done
    OP_FOREACHPREP,
    OP_YIELD,   // yield a (0xFF null)
    OP_RESUME,  // a = resume c
    OP_THROW,
    OP_PUSHTRAP,   // catch at pc + b, exception into a
    OP_POPTRAP,    // pop c traps
    OP_INC,        // a = c[d] += (int8)b, postfix when op flag... see compiler
    OP_CLOSEFREE,  // free operand list continuation for OP_CLOSURE
    // Arithmetic with a constant right operand: a = c op b, b a 32-bit integer
    // (DIVN and MODN only with b > 0).
    OP_ADDN,
    OP_SUBN,
    OP_MULN,
    OP_DIVN,
    OP_MODN,
    // Arithmetic with a literal right operand: a = c op literals[b].
    OP_ADDK,
    OP_SUBK,
    OP_MULK,
    OP_DIVK,
    OP_MODK,
    // Compare with a constant and jump: if !(d op n) jump b, n the 16-bit
    // operand held by a and c (see pairOperand): a signed integer for the N
    // forms, a literal index for the K forms.
    OP_JLTN,
    OP_JLEN,
    OP_JGTN,
    OP_JGEN,
    OP_JEQN,
    OP_JNEN,
    OP_JLTK,
    OP_JLEK,
    OP_JGTK,
    OP_JGEK,
    OP_JEQK,
    OP_JNEK,
    // Indexing by an integer constant: a = c[b]; c[b] = d (no result).
    OP_GETI,
    OP_SETI,
    // Indexing by a register plus a constant, the ADDN or SUBN before the
    // indexing folded in: a = c[d + n]; c[d + n] = a (no result). b holds
    // n * 2, plus 1 when the source wrote a subtraction (d - (-n)), which the
    // slow path repeats for operands other than integers. See offsetOperand.
    OP_GETX,
    OP_SETX,
    // Compare with a register plus a constant and jump: if !(c op d + n) jump
    // b, n held by a as the index forms hold it in b (a signed byte).
    OP_JLTX,
    OP_JLEX,
    OP_JGTX,
    OP_JGEX,
    OP_LAST
};

// The folded constant of the offset forms as the source wrote it: op is OP_ADD
// or OP_SUB, k its right operand.
inline void offsetOperand(SQInteger enc, uint8_t& op, SQInteger& k) {
    const bool sub = (enc & 1) != 0;
    op = sub ? OP_SUB : OP_ADD;
    k = sub ? -(enc >> 1) : (enc >> 1);
}
// Encoding of k in the offset forms; false when it does not fit in bits.
inline bool encodeOffset(uint8_t op, SQInteger k, int bits, SQInteger& enc) {
    const SQInteger n = op == OP_SUB ? -k : k;
    const SQInteger lim = SQInteger(1) << (bits - 2);
    if (n < -lim || n >= lim) return false;
    enc = n * 2 + (op == OP_SUB ? 1 : 0);
    return true;
}

// The 16-bit operand stored in the adjacent a and c fields.
static_assert(offsetof(Instr, c) == offsetof(Instr, a) + 1, "a and c are adjacent");
inline uint16_t pairOperand(const Instr& i) {
    uint16_t v;
    memcpy(&v, &i.a, 2);
    return v;
}
inline void setPairOperand(Instr& i, uint16_t v) { memcpy(&i.a, &v, 2); }

struct Trap {
    SQInteger frame;
    const Instr* catchIp;
    SQInteger exReg;  // absolute stack index
    SQInteger top;
};

enum FrameFlags : uint8_t {
    FF_NATIVE = 1,
    FF_RET_THIS = 2,  // class constructor: result is the new instance
    FF_GENERATOR = 4,
    FF_DISCARD = 8,  // result not wanted
    // Called by the interpreter loop into a result register, without varargs:
    // the return takes the short path when no debug hook or trap is involved.
    FF_PLAINRET = 16,
    // A try in this frame pushed a trap (kept until the frame ends, even once
    // the trap is popped): its return takes the full path, which drops them.
    FF_TRAPS = 32,
    FF_CALLHEARD = 64,  // the debug hook has had this frame's call event
};

struct CallFrame {
    SQObject closure;  // held by the stack slot below base
    const Instr* ip;
    const ObjPtr* literals;  // the closure's, for the interpreter; null in native frames
    SQInteger base;    // absolute index of 'this'
    SQInteger target;  // absolute index of the result slot in the caller, -1 none
    SQInteger top;     // saved top of the caller
    SQInteger vargsBase, nvargs;
    SQGenerator* gen;
    uint8_t flags;
    SQInteger hookLine = 0;  // line last reported to the debug hook, once FF_CALLHEARD is set
};

// A native function returns this to suspend the VM it runs on.
constexpr SQInteger kSuspendFlag = -666;

}  // namespace sqi

struct SQVM : sqi::Collectable {
    sqi::Vec<sqi::ObjPtr> _stack;
    SQInteger _top = 0;
    sqi::Vec<sqi::CallFrame> _frames;
    sqi::Vec<sqi::Trap> _traps;
    sqi::Vec<sqi::ObjPtr> _vargs;
    sqi::ObjPtr _lasterror;
    sqi::ObjPtr _errorHandler;
    sqi::ObjPtr _debugHook;
    sqi::ObjPtr _roottable;  // per-thread root table
    SQUserPointer _foreignptr = nullptr;
    SQInteger _nativeDepth = 0;
    SQInteger _state = SQ_VMSTATE_IDLE;
    SQInteger _suspendTarget = -1;
    SQInteger _suspendEntry = 0;  // frame count when the suspended execution began
    bool _suspendRequest = false;
    bool _errorNotified = false;
    bool _raiseError = true;
    bool _inHook = false;  // the debug hook does not see its own execution
    // Instructions left before every further one raises an error; off
    // (unlimited) while _budgetOn is false. Counted on the hooked dispatch.
    bool _budgetOn = false;
    SQInteger _budgetLeft = 0;
    sqi::ObjPtr _suspendValue;
    SQInteger _maxStack;

    SQVM(sqi::SharedState* ss, SQInteger stacksize);
    ~SQVM() override;
    void release() override;
    void finalize() override;
    void mark(sqi::Vec<sqi::Collectable*>& st) override;
    SQObjectType type() const override { return OT_THREAD; }

    // stack
    bool growStack(SQInteger need);
    void push(const SQObject& o) {
        if (_top >= _stack.size()) growStack(_top + 1);
        _stack[_top++] = o;
    }
    void pop(SQInteger n = 1) {
        while (n-- > 0 && _top > 0) _stack[--_top].null();
    }
    sqi::ObjPtr& top() { return _stack[_top - 1]; }
    // Base of the running native function's arguments; 0 outside natives.
    SQInteger stackBase() const {
        if (_frames.n == 0) return 0;
        const sqi::CallFrame& f = _frames.d[_frames.n - 1];
        return (f.flags & sqi::FF_NATIVE) ? f.base : 0;
    }
    // API index (negative from top); a null placeholder when out of range.
    sqi::ObjPtr& at(SQInteger idx) {
        const SQInteger i = idx > 0 ? stackBase() + idx - 1 : _top + idx;
        if (SQUnsignedInteger(i) >= SQUnsignedInteger(_top)) return outOfRange();
        return _stack.d[i];
    }
    static sqi::ObjPtr& outOfRange();

    // errors
    bool raise(const char* fmt, ...);
    bool raiseObj(const SQObject& o);
    bool raiseIndex(const SQObject& key);
    void notifyError();

    // calls
    bool call(const SQObject& fn, SQInteger base, SQInteger nargs, sqi::ObjPtr& ret, bool raiseerror);
    bool doCall(const SQObject& fn, SQInteger base, SQInteger nargs, sqi::ObjPtr& ret, bool raiseerror);
    bool execute(SQInteger entryFrames, sqi::ObjPtr& ret);
    // The interpreter loop behind execute, built with and without the per
    // instruction hook step.
    enum RunResult { kRunFailed, kRunDone, kRunSwitch };
    template <bool kHooked>
    int run(SQInteger entryFrames, sqi::ObjPtr& ret);
    bool hookActive() const { return (_debugHook._type != OT_NULL || _budgetOn) && !_inHook; }
    bool callNative(SQNativeClosure* nc, SQInteger base, SQInteger nargs, SQInteger target, sqi::ObjPtr& ret,
                    bool& suspended);
    sqi::CallFrame& pushFrame();  // callers check the frame limit first
    void growFrames();            // room for one more frame, below the limit
    bool startClosure(const SQObject& cl, SQInteger base, SQInteger nargs, SQInteger target, uint8_t flags);
    bool resumeGenerator(SQGenerator* g, sqi::ObjPtr& out);
    bool wakeup(const SQObject& val, sqi::ObjPtr& ret);
    // Debug hook events: 'c' on entering a script function, 'l' on each new
    // line (with debug info enabled), 'r' before returning.
    void debugStep(SQInteger frame, const sqi::Instr* ip);
    void callDebugHook(SQInteger event, SQFunctionProto* p, SQInteger line);

    // object protocol
    bool get(const SQObject& self, const SQObject& key, sqi::ObjPtr& out, bool raw, bool fetchroot);
    bool set(const SQObject& self, const SQObject& key, const SQObject& val, bool fetchroot);
    bool newSlot(const SQObject& self, const SQObject& key, const SQObject& val, bool bstatic);
    bool deleteSlot(const SQObject& self, const SQObject& key, sqi::ObjPtr& out);
    bool arith(int op, sqi::ObjPtr& dst, const SQObject& a, const SQObject& b);
    // x plus or minus the folded constant of an offset instruction (see
    // offsetOperand), as the separate arithmetic instruction computed it.
    bool offsetKey(const SQObject& x, SQInteger enc, sqi::ObjPtr& out);
    bool compare(const SQObject& a, const SQObject& b, SQInteger& res);
    bool toString(const SQObject& o, sqi::ObjPtr& out);
    bool typeOf(const SQObject& o, sqi::ObjPtr& out);
    bool clone(const SQObject& o, sqi::ObjPtr& out);
    bool next(const SQObject& o, const SQObject& iter, sqi::ObjPtr& key, sqi::ObjPtr& val, sqi::ObjPtr& niter,
              bool& done);
    bool callMeta(const SQObject& self, sqi::MetaMethod m, SQInteger nargs, const SQObject* args,
                  sqi::ObjPtr& ret, bool& found);
    bool getMeta(const SQObject& self, sqi::MetaMethod m, sqi::ObjPtr& out);
    sqi::SharedState* ss() const { return _ss; }
};

namespace sqi {
void registerBaseLib(SQVM* v);
// Default-delegate natives the interpreter runs inline when their arguments
// already have the types the natives check for.
extern const SQFUNCTION kDelegateLen;
extern const SQFUNCTION kArrayAppend;
void initDefaultDelegates(SharedState* ss, SQVM* v);
bool compile(SQVM* v, SQLEXREADFUNC read, SQUserPointer up, const char* source, bool raiseerror,
             ObjPtr& outClosure);
bool equalObjects(const SQObject& a, const SQObject& b);
}  // namespace sqi
