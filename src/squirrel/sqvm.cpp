#include "squirrel/sqvm.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

using sqi::ObjPtr;

namespace {
constexpr SQInteger kMaxFrames = 10000;
constexpr SQInteger kMaxNativeDepth = 180;
constexpr SQInteger kMaxStack = 1 << 20;

inline SQInteger wrapAdd(SQInteger a, SQInteger b) {
    return SQInteger(SQUnsignedInteger(a) + SQUnsignedInteger(b));
}
inline SQInteger wrapSub(SQInteger a, SQInteger b) {
    return SQInteger(SQUnsignedInteger(a) - SQUnsignedInteger(b));
}
inline SQInteger wrapMul(SQInteger a, SQInteger b) {
    return SQInteger(SQUnsignedInteger(a) * SQUnsignedInteger(b));
}
inline SQInteger iDiv(SQInteger a, SQInteger b) { return a / b; }
inline SQInteger iMod(SQInteger a, SQInteger b) { return a % b; }
inline SQFloat fAdd(SQFloat a, SQFloat b) { return a + b; }
inline SQFloat fSub(SQFloat a, SQFloat b) { return a - b; }
inline SQFloat fMul(SQFloat a, SQFloat b) { return a * b; }
inline SQFloat fDiv(SQFloat a, SQFloat b) { return a / b; }
inline SQFloat fMod(SQFloat a, SQFloat b) { return SQFloat(fmod(a, b)); }
inline bool isNum(const SQObject& o) { return (o._type & SQOBJECT_NUMERIC) != 0; }

#if defined(__GNUC__)
#define SQ_NOINLINE __attribute__((noinline))
#define SQ_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define SQ_LIKELY(x) __builtin_expect(!!(x), 1)
// Placed where a fast path gives up: the slow path reads its operands from
// memory again instead of the fast path keeping them in spilled registers.
#define SQ_RELOAD_BARRIER() asm volatile("" ::: "memory")
#else
#define SQ_RELOAD_BARRIER() (void)0
#define SQ_NOINLINE
#define SQ_UNLIKELY(x) (x)
#define SQ_LIKELY(x) (x)
#endif

// Drops the references a returning frame's registers hold; plain values may
// stay behind. Kept out of line: inside the interpreter loop there are no
// free registers for it.
SQ_NOINLINE void releaseRefs(ObjPtr* w, SQInteger n) {
    ObjPtr* e = w + n;
    for (; e - w >= 4; w += 4) {
        if (sqi::isRef(w[0]._type)) w[0].null();
        if (sqi::isRef(w[1]._type)) w[1].null();
        if (sqi::isRef(w[2]._type)) w[2].null();
        if (sqi::isRef(w[3]._type)) w[3].null();
    }
    for (; w < e; ++w)
        if (sqi::isRef(w->_type)) w->null();
}
// The same for the interpreter's short return. 'this' in the first register
// nearly always holds a reference; by the time a function returns, the other
// registers mostly hold plain values, so their types are or-ed together and
// only a reference among them sends the frame through releaseRefs. Every
// frame has at least 8 stack slots past its registers (both call paths make
// room for them), so the first seven after 'this' are read without a bound:
// a reference left in a slot past a small frame only takes the exact path.
SQI_INLINE void releaseFrame(ObjPtr* w, SQInteger n) {
    if (SQ_LIKELY(sqi::isRef(w[0]._type))) w[0].null();
    if (n <= 6) {
        // Small frames, the common case, read only the slots they may hold.
        const uint32_t low = uint32_t(w[1]._type | w[2]._type | w[3]._type);
        const uint32_t high = n > 4 ? uint32_t(w[4]._type | w[5]._type) : 0u;
        if (SQ_UNLIKELY((low | high) & SQOBJECT_REF_COUNTED)) releaseRefs(w + 1, n - 1);
        return;
    }
    const uint32_t head = uint32_t(w[1]._type | w[2]._type | w[3]._type | w[4]._type | w[5]._type |
                                   w[6]._type | w[7]._type);
    if (SQ_LIKELY(n <= 8)) {
        if (SQ_UNLIKELY(head & SQOBJECT_REF_COUNTED)) releaseRefs(w + 1, n - 1);
        return;
    }
    if (head & SQOBJECT_REF_COUNTED) {
        releaseRefs(w + 1, n - 1);
        return;
    }
    ObjPtr* p = w + 8;
    ObjPtr* const e = w + n;
    for (; e - p >= 4; p += 4)
        if (uint32_t(p[0]._type | p[1]._type | p[2]._type | p[3]._type) & SQOBJECT_REF_COUNTED) {
            releaseRefs(p, e - p);
            return;
        }
    uint32_t any = 0;
    for (ObjPtr* q = p; q < e; ++q) any |= uint32_t(q->_type);
    if (SQ_UNLIKELY(any & SQOBJECT_REF_COUNTED)) releaseRefs(p, e - p);
}

// Lookup by a literal key that first tries the node where the same literal
// last found its key. Nodes are dense and keys unique within a table, so a
// node holding the key is the key's slot.
SQI_INLINE SQTable::Node* findHinted(const SQTable* t, const SQObject& key, uint32_t& hint) {
    const uint32_t h = hint;
    SQTable::Node* const nodes = t->_nodes.d;
    if (SQ_LIKELY(h < SQUnsignedInteger(t->_nodes.n))) {
        SQTable::Node* const n = nodes + h;
        if (SQ_LIKELY(n->key._unVal.raw == key._unVal.raw && n->key._type == key._type)) return n;
    }
    const SQInteger idx = t->find(key);
    if (idx < 0) return nullptr;
    hint = uint32_t(idx);
    return nodes + idx;
}

// The existing slot a store to a named member writes; null when the store
// needs the full protocol (delegates, metamethods, new slots).
SQI_INLINE ObjPtr* memberSlot(const SQObject& o, const SQObject& key, uint32_t& hint) {
    if (o._type == OT_INSTANCE) return _instance(o)->field(key);
    if (o._type == OT_TABLE) {
        if (SQTable::Node* n = findHinted(_table(o), key, hint)) return &n->val;
    }
    return nullptr;
}

// Register stores for the interpreter's fast paths: when the old value holds
// no reference they are two plain writes; releasing a reference is kept out
// of line so that the handlers stay small.
SQ_NOINLINE void storeSlow(ObjPtr& o, const SQObject& v) { o = v; }
SQI_INLINE void storeInt(ObjPtr& o, SQInteger v) {
    if (SQ_UNLIKELY(sqi::isRef(o._type))) {
        SQObject n;
        n._type = OT_INTEGER;
        n._unVal.nInteger = v;
        storeSlow(o, n);
        return;
    }
    o._type = OT_INTEGER;
    o._unVal.nInteger = v;
}
SQI_INLINE void setFloat(ObjPtr& o, SQFloat f) {
    SQObject n;
    n._type = OT_FLOAT;
    n._unVal.raw = 0;
    n._unVal.fFloat = f;
    if (SQ_UNLIKELY(sqi::isRef(o._type))) {
        storeSlow(o, n);
        return;
    }
    o._type = n._type;
    o._unVal = n._unVal;
}
SQI_INLINE void setBool(ObjPtr& o, bool b) {
    if (SQ_UNLIKELY(sqi::isRef(o._type))) {
        SQObject n;
        n._type = OT_BOOL;
        n._unVal.nInteger = b ? 1 : 0;
        storeSlow(o, n);
        return;
    }
    o._type = OT_BOOL;
    o._unVal.nInteger = b ? 1 : 0;
}
// A register copy reads the old value's payload only when its type says it
// holds a reference to let go of, which is out of line.
SQI_INLINE void copyObj(ObjPtr& dst, const SQObject& src) {
    if (SQ_UNLIKELY(sqi::isRef(dst._type))) {
        storeSlow(dst, src);
        return;
    }
    if (sqi::isRef(src._type)) src._unVal.pRefCounted->_refs++;
    dst._type = src._type;
    dst._unVal = src._unVal;
}
inline SQObject intObj(SQInteger v) {
    SQObject o;
    o._type = OT_INTEGER;
    o._unVal.nInteger = v;
    return o;
}
// Three-way result of comparing two floats; unordered values compare equal.
inline SQInteger cmpFloat(SQFloat x, SQFloat y) { return x < y ? -1 : (x > y ? 1 : 0); }
// rel: 0 <, 1 <=, 2 >, 3 >= applied to a three-way comparison result.
inline bool relHolds(int rel, SQInteger r) {
    switch (rel) {
        case 0:
            return r < 0;
        case 1:
            return r <= 0;
        case 2:
            return r > 0;
        default:
            return r >= 0;
    }
}
// The constant operand of the compare-with-constant jumps.
inline SQInteger jumpImm(const sqi::Instr& i) { return int16_t(sqi::pairOperand(i)); }
inline SQInteger jumpLit(const sqi::Instr& i) { return sqi::pairOperand(i); }
}  // namespace

namespace sqi {
bool equalObjects(const SQObject& a, const SQObject& b) {
    if (a._type == b._type) {
        if (a._type == OT_FLOAT) return a._unVal.fFloat == b._unVal.fFloat;
        if (a._type == OT_NULL) return true;
        return a._unVal.raw == b._unVal.raw;
    }
    if (isNum(a) && isNum(b)) return tofloat(a) == tofloat(b);
    return false;
}
}  // namespace sqi

SQVM::SQVM(sqi::SharedState* ss, SQInteger stacksize) : Collectable(ss) {
    if (stacksize < 64) stacksize = 64;
    _stack.resize(stacksize);
    _maxStack = kMaxStack;
}
SQVM::~SQVM() {}
void SQVM::release() {
    finalize();
    sqi::destroy(this);
}
void SQVM::finalize() {
    _frames.clear();
    _traps.clear();
    for (SQInteger i = 0; i < _stack.size(); i++) _stack[i].null();
    _top = 0;
    _vargs.clear();
    _lasterror.null();
    _errorHandler.null();
    _debugHook.null();
    _roottable.null();
    _suspendValue.null();
}
void SQVM::mark(sqi::Vec<sqi::Collectable*>& st) {
    for (SQInteger i = 0; i < _stack.size(); i++) sqi::markObj(_stack[i], st);
    for (SQInteger i = 0; i < _vargs.size(); i++) sqi::markObj(_vargs[i], st);
    sqi::markObj(_lasterror, st);
    sqi::markObj(_errorHandler, st);
    sqi::markObj(_debugHook, st);
    sqi::markObj(_roottable, st);
    sqi::markObj(_suspendValue, st);
}

bool SQVM::growStack(SQInteger need) {
    if (need <= _stack.size()) return true;
    if (need > _maxStack) return false;
    SQInteger n = _stack.size() * 2;
    while (n < need) n *= 2;
    if (n > _maxStack) n = _maxStack;
    _stack.resize(n);
    return true;
}

// Frame storage never grows past the frame limit, so that the interpreter's
// short call path needs to compare the frame count with the capacity only.
void SQVM::growFrames() { _frames.reserve(std::min(_frames.cap ? _frames.cap * 2 : 4, kMaxFrames)); }
sqi::CallFrame& SQVM::pushFrame() {
    if (_frames.n == _frames.cap) growFrames();
    return _frames.emplace();
}

ObjPtr& SQVM::outOfRange() {
    static ObjPtr dummy;
    dummy.null();
    return dummy;
}

bool SQVM::raise(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    _lasterror = _ss->str(buf);
    return false;
}
bool SQVM::raiseObj(const SQObject& o) {
    _lasterror = o;
    return false;
}
bool SQVM::raiseIndex(const SQObject& key) {
    if (key._type == OT_STRING) return raise("the index '%s' does not exist", _string(key)->val());
    if (key._type == OT_INTEGER) return raise("the index '%lld' does not exist", (long long)_integer(key));
    ObjPtr s = sqi::toStringRaw(_ss, key);
    return raise("the index '%s' does not exist", _string(s)->val());
}

void SQVM::notifyError() {
    if (_errorNotified || sqi::type(_errorHandler) == OT_NULL) return;
    _errorNotified = true;
    ObjPtr h = _errorHandler;
    ObjPtr err = _lasterror;
    ObjPtr root = _roottable;
    SQInteger top = _top;
    push(root);
    push(err);
    ObjPtr ret;
    call(h, top, 2, ret, false);
    while (_top > top) pop();
    _lasterror = err;
}

// ---------------------------------------------------------------- calls
bool SQVM::startClosure(const SQObject& clo, SQInteger base, SQInteger nargs, SQInteger target,
                        uint8_t flags) {
    const SQObject closureVal = clo;  // clo may live in the stack, which can move below
    SQClosure* cl = _closure(closureVal);
    SQFunctionProto* p = cl->proto();
    SQInteger np = p->_nparams;
    if (nargs != np) {
        if (nargs < np) {
            SQInteger missing = np - nargs;
            if (missing > p->_ndefaults) return raise("wrong number of parameters");
            if (!growStack(base + np + 1)) return raise("stack overflow");
            for (SQInteger k = 0; k < missing; k++)
                _stack[base + nargs + k] = cl->_defaults[p->_ndefaults - missing + k];
        } else if (!p->_varargs)
            return raise("wrong number of parameters");
    }
    if (_frames.size() >= kMaxFrames) return raise("stack overflow");
    SQInteger need = base + p->_stacksize + 8;
    if (need > _stack.size() && !growStack(need)) return raise("stack overflow");
    SQInteger vbase = _vargs.size();
    SQInteger nv = 0;
    if (nargs > np && p->_varargs) {
        nv = nargs - np;
        for (SQInteger k = np; k < nargs; k++) _vargs.push(_stack[base + k]);
    }
    SQInteger from = nargs > np ? np : (nargs < np ? np : nargs);
    sqi::ObjPtr* win = _stack.d + base;
    // Slots at and above the top are always null.
    SQInteger lim = _top - base < p->_stacksize ? _top - base : p->_stacksize;
    for (SQInteger k = from; k < lim; k++) win[k].null();
    if (cl->_env._type == OT_WEAKREF && sqi::type(_weakref(cl->_env)->_obj) != OT_NULL)
        win[0] = _weakref(cl->_env)->_obj;
    sqi::CallFrame& f = pushFrame();
    f.closure = closureVal;
    f.ip = p->_code.d;
    f.literals = cl->_literals;
    f.base = base;
    f.target = target;
    f.top = _top;
    f.vargsBase = vbase;
    f.nvargs = nv;
    f.gen = nullptr;
    f.flags = flags;
    if (target >= 0 && nv == 0 && (flags & ~sqi::FF_RET_THIS) == 0) f.flags |= sqi::FF_PLAINRET;
    _top = base + p->_stacksize;
    return true;
}

bool SQVM::callNative(SQNativeClosure* nc, SQInteger base, SQInteger nargs, SQInteger target, ObjPtr& ret,
                      bool& suspended) {
    suspended = false;
    if (nc->_nparamscheck) {
        if ((nc->_nparamscheck > 0 && nargs != nc->_nparamscheck) ||
            (nc->_nparamscheck < 0 && nargs < -nc->_nparamscheck))
            return raise("wrong number of parameters");
    }
    const SQInteger* const masks = nc->_typecheck.d;
    const ObjPtr* const args = _stack.d + base;
    for (SQInteger i = 0, n = std::min(nc->_typecheck.size(), nargs); i < n; i++) {
        if (!(SQInteger(args[i]._type) & masks[i]))  // -1, any type, has every bit set
            return raise("parameter %d has an invalid type '%s' ; expected: '%s'", int(i),
                         sqi::typeName(args[i]._type), "other");
    }
    if (_frames.size() >= kMaxFrames) return raise("stack overflow");
    if (_nativeDepth >= kMaxNativeDepth) return raise("native stack overflow");
    SQInteger need = base + nargs + nc->_free.size() + 20;
    if (need > _stack.size() && !growStack(need)) return raise("stack overflow");
    if (sqi::type(nc->_env) == OT_WEAKREF && sqi::type(_weakref(nc->_env)->_obj) != OT_NULL)
        _stack[base] = _weakref(nc->_env)->_obj;
    // Every field is set below: no zeroing of the new frame first.
    if (_frames.n == _frames.cap) growFrames();
    sqi::CallFrame& f = _frames.d[_frames.n++];
    f.closure._type = OT_NATIVECLOSURE;
    f.closure._unVal.pNativeClosure = nc;
    f.literals = nullptr;
    f.ip = nullptr;
    f.base = base;
    f.target = target;
    f.top = _top;
    f.vargsBase = _vargs.size();
    f.nvargs = 0;
    f.gen = nullptr;
    f.flags = sqi::FF_NATIVE;
    f.hookLine = 0;
    ObjPtr hold(OT_NATIVECLOSURE, nc);
    _top = base + nargs;
    for (SQInteger i = 0; i < nc->_free.size(); i++) _stack[_top++] = nc->_free[i];
    _nativeDepth++;
    SQInteger r = nc->_fn(this);
    _nativeDepth--;
    bool ok = true;
    if (r == sqi::kSuspendFlag) {
        suspended = true;
        ret.null();
    } else if (r < 0) {
        ok = false;
    } else if (r > 0 && _top > base) {
        ret = _stack[_top - 1];
    } else
        ret.null();
    sqi::CallFrame& cf = _frames[_frames.size() - 1];
    SQInteger savedTop = cf.top;
    for (SQInteger i = base; i < _top; i++) _stack[i].null();
    _frames.pop();
    _top = savedTop;
    if (!ok && sqi::type(_lasterror) == OT_NULL && r != sqi::kSuspendFlag) {
        // a native failing without an error value still reports something readable
        raise("unknown error");
    }
    return ok;
}

bool SQVM::call(const SQObject& fnIn, SQInteger base, SQInteger nargs, ObjPtr& ret, bool raiseerror) {
    if (_nativeDepth == 0) _errorNotified = false;
    bool savedRaise = _raiseError;
    _raiseError = raiseerror;
    bool ok = doCall(fnIn, base, nargs, ret, raiseerror);
    _raiseError = savedRaise;
    return ok;
}

bool SQVM::doCall(const SQObject& fnIn, SQInteger base, SQInteger nargs, ObjPtr& ret, bool raiseerror) {
    ObjPtr fn(fnIn);
    switch (fn._type) {
        case OT_CLOSURE: {
            SQClosure* cl = _closure(fn);
            if (cl->proto()->_generator) {
                SQGenerator* g = sqi::make<SQGenerator>(_ss, fn);
                ObjPtr gobj(OT_GENERATOR, g);
                SQFunctionProto* p = cl->proto();
                g->_stack.resize(p->_stacksize);
                for (SQInteger k = 0; k < nargs && k < p->_stacksize; k++) g->_stack[k] = _stack[base + k];
                for (SQInteger k = nargs; k < p->_nparams && k < p->_stacksize; k++) {
                    SQInteger di = p->_ndefaults - (p->_nparams - k);
                    if (di >= 0 && di < cl->_defaults.size()) g->_stack[k] = cl->_defaults[di];
                }
                ret = gobj;
                return true;
            }
            if (_nativeDepth >= kMaxNativeDepth) return raise("native stack overflow");
            SQInteger entry = _frames.size();
            if (!startClosure(fn, base, nargs, -1, 0)) {
                if (raiseerror) notifyError();
                return false;
            }
            _nativeDepth++;
            bool ok = execute(entry, ret);
            _nativeDepth--;
            if (!ok && raiseerror) notifyError();
            return ok;
        }
        case OT_NATIVECLOSURE: {
            bool susp;
            bool ok = callNative(_nativeclosure(fn), base, nargs, -1, ret, susp);
            if (susp) {
                _state = SQ_VMSTATE_SUSPENDED;
                _suspendTarget = -1;
                _suspendEntry = _frames.size();
                ret = _suspendValue;
            }
            if (!ok && raiseerror) notifyError();
            return ok;
        }
        case OT_CLASS: {
            SQClass* c = _class(fn);
            SQInstance* inst = SQInstance::create(_ss, c);
            ObjPtr iobj(OT_INSTANCE, inst);
            _stack[base] = iobj;
            if (c->_constructor >= 0) {
                ObjPtr ctor = c->_methods[c->_constructor >> 1].val;
                ObjPtr dummy;
                if (!call(ctor, base, nargs, dummy, raiseerror)) return false;
            } else if (nargs > 1) {
                // the reference lets a class without constructor ignore arguments
            }
            ret = iobj;
            return true;
        }
        case OT_TABLE:
        case OT_INSTANCE:
        case OT_USERDATA: {
            ObjPtr m;
            if (getMeta(fn, sqi::MT_CALL, m)) {
                SQInteger nb = _top;
                if (!growStack(_top + nargs + 2)) return raise("stack overflow");
                push(fn);
                for (SQInteger k = 0; k < nargs; k++) push(_stack[base + k]);
                bool ok = call(m, nb, nargs + 1, ret, raiseerror);
                while (_top > nb) pop();
                return ok;
            }
            break;
        }
        default:
            break;
    }
    raise("attempt to call '%s'", sqi::typeName(fn._type));
    if (raiseerror) notifyError();
    return false;
}

bool SQVM::resumeGenerator(SQGenerator* g, ObjPtr& out) {
    if (g->_state == SQGenerator::eDead) return raise("resuming dead generator");
    if (g->_state == SQGenerator::eRunning) return raise("resuming active generator");
    if (_nativeDepth >= kMaxNativeDepth) return raise("native stack overflow");
    if (_frames.size() >= kMaxFrames) return raise("stack overflow");
    SQFunctionProto* p = _closure(g->_closure)->proto();
    SQInteger base = _top;
    if (!growStack(base + p->_stacksize + 8)) return raise("stack overflow");
    for (SQInteger k = 0; k < g->_stack.size(); k++) _stack[base + k] = g->_stack[k];
    sqi::CallFrame f;
    f.closure = g->_closure;
    f.ip = p->_code.d + g->_pc;
    f.literals = _closure(g->_closure)->_literals;
    f.base = base;
    f.target = -1;
    f.top = _top;
    f.vargsBase = _vargs.size();
    f.nvargs = 0;
    f.gen = g;
    f.flags = sqi::FF_GENERATOR;
    ObjPtr hold(OT_GENERATOR, g);
    g->_state = SQGenerator::eRunning;
    SQInteger entry = _frames.size();
    pushFrame() = f;
    _top = base + p->_stacksize;
    _nativeDepth++;
    bool ok = execute(entry, out);
    _nativeDepth--;
    if (!ok) g->_state = SQGenerator::eDead;
    return ok;
}

bool SQVM::wakeup(const SQObject& val, ObjPtr& ret) {
    if (_state != SQ_VMSTATE_SUSPENDED) return raise("the thread is not suspended");
    _state = SQ_VMSTATE_RUNNING;
    if (_suspendTarget >= 0) _stack[_suspendTarget] = val;
    if (_frames.size() <= _suspendEntry) {
        _state = SQ_VMSTATE_IDLE;
        ret = val;
        return true;
    }
    _nativeDepth++;
    bool ok = execute(_suspendEntry, ret);
    _nativeDepth--;
    if (_state == SQ_VMSTATE_RUNNING) _state = SQ_VMSTATE_IDLE;
    return ok;
}

// ---------------------------------------------------------------- object protocol
bool SQVM::getMeta(const SQObject& self, sqi::MetaMethod m, ObjPtr& out) {
    switch (self._type) {
        case OT_INSTANCE:
            if (!_instance(self)->_class) return false;
            out = _instance(self)->_class->_metas[m];
            return out._type != OT_NULL;
        case OT_TABLE:
        case OT_USERDATA: {
            for (SQTable* d = static_cast<SQDelegable*>(self._unVal.pRefCounted)->_delegate; d;
                 d = d->_delegate)
                if (d->get(_ss->_metaNames[m], out)) return true;
            return false;
        }
        default:
            return false;
    }
}

bool SQVM::callMeta(const SQObject& self, sqi::MetaMethod m, SQInteger nargs, const SQObject* args,
                    ObjPtr& ret, bool& found) {
    ObjPtr fn;
    found = getMeta(self, m, fn);
    if (!found) return true;
    SQInteger base = _top;
    if (!growStack(_top + nargs + 2)) return raise("stack overflow");
    push(self);
    for (SQInteger i = 0; i < nargs; i++) push(args[i]);
    // The caller's exception path decides whether the error handler runs: a
    // script 'try' around the operation may still catch the error.
    bool ok = call(fn, base, nargs + 1, ret, false);
    while (_top > base) pop();
    return ok;
}

static bool getDefault(SQVM* v, const SQObject& self, const SQObject& key, ObjPtr& out) {
    SQTable* d = v->ss()->defaultDelegate(self._type);
    return d && d->get(key, out);
}

// Default-delegate part of peekMember, for values without members of their own.
static const SQObject* peekDefault(const sqi::SharedState* ss, const SQObject& o, const SQObject& key) {
    if ((o._type == OT_ARRAY || o._type == OT_STRING) && isNum(key)) return nullptr;  // indexing
    if (o._type == OT_USERDATA || o._type == OT_CLASS) return nullptr;                // own delegates first
    const SQTable* d = ss->defaultDelegate(o._type);
    if (!d) return nullptr;
    SQInteger n = d->find(key);
    return n >= 0 ? &sqi::realValue(d->_nodes.d[n].val) : nullptr;
}

// The same for a literal key (a.len(), s.find(...)): the literal's hint usually
// names the delegate's node already, sparing the hash lookup.
SQ_NOINLINE static const SQObject* peekDefaultK(const sqi::SharedState* ss, const SQObject& o, const SQObject& key,
                                             uint32_t& hint) {
    if ((o._type == OT_ARRAY || o._type == OT_STRING) && isNum(key)) return nullptr;  // indexing
    if (o._type == OT_USERDATA || o._type == OT_CLASS) return nullptr;                // own delegates first
    const SQTable* d = ss->defaultDelegate(o._type);
    if (!d) return nullptr;
    const SQTable::Node* n = findHinted(d, key, hint);
    return n ? &sqi::realValue(n->val) : nullptr;
}

// The slot a non-raw get of self[key] would read when it finds the key in the
// object's own members or, for objects without delegates of their own, in the
// default delegate: the lookups that call nothing. Null sends the caller to
// get(), which also handles delegate chains, indexing, _get and errors.
SQI_INLINE static const SQObject* peekMember(const sqi::SharedState* ss, const SQObject& o,
                                           const SQObject& key) {
    if (o._type == OT_INSTANCE) {
        if (const ObjPtr* p = _instance(o)->member(key)) return &sqi::realValue(*p);
    } else if (o._type == OT_TABLE) {
        const SQTable* t = _table(o);
        SQInteger n = t->find(key);
        if (n >= 0) return &sqi::realValue(t->_nodes.d[n].val);
        if (t->_delegate) return nullptr;
    }
    return peekDefault(ss, o, key);
}

// The same for a literal key, with that literal's lookup hint.
SQI_INLINE static const SQObject* peekMemberK(const sqi::SharedState* ss, const SQObject& o, const SQObject& key,
                                            uint32_t& hint) {
    if (o._type == OT_TABLE) {
        const SQTable* t = _table(o);
        if (const SQTable::Node* n = findHinted(t, key, hint)) return &sqi::realValue(n->val);
        if (t->_delegate) return nullptr;
        return peekDefaultK(ss, o, key, hint);
    }
    if (o._type == OT_INSTANCE) return peekMember(ss, o, key);
    return peekDefaultK(ss, o, key, hint);
}

// For a name 'this' lacks (own members already looked up): the default
// delegate, then the root table, when nothing in between could answer (no
// delegate chain, no _get). Null sends the caller to get().
static const SQObject* peekOuter(const sqi::SharedState* ss, const SQObject& o, const SQObject& key,
                               const SQObject& root, uint32_t& hint) {
    if (o._type == OT_INSTANCE) {
        const SQClass* c = _instance(o)->_class;
        if (c && c->_metas[sqi::MT_GET]._type != OT_NULL) return nullptr;
    } else if (o._type != OT_TABLE || _table(o)->_delegate)
        return nullptr;
    if (const SQObject* v = peekDefault(ss, o, key)) return v;
    if (root._type != OT_TABLE) return nullptr;
    const SQTable::Node* n = findHinted(_table(root), key, hint);
    return n ? &sqi::realValue(n->val) : nullptr;
}

bool SQVM::get(const SQObject& self, const SQObject& key, ObjPtr& out, bool raw, bool fetchroot) {
    switch (self._type) {
        case OT_TABLE: {
            SQTable* t = _table(self);
            if (t->get(key, out)) return true;
            for (SQTable* d = t->_delegate; d; d = d->_delegate)
                if (d->get(key, out)) return true;
            break;
        }
        case OT_ARRAY:
            if (isNum(key)) {
                SQInteger i = sqi::tointeger(key);
                SQArray* a = _array(self);
                if (i >= 0 && i < a->_values.size()) {
                    out = sqi::realValue(a->_values[i]);
                    return true;
                }
                if (fetchroot) break;
                raiseIndex(key);
                return false;
            }
            break;
        case OT_STRING:
            if (isNum(key)) {
                SQInteger i = sqi::tointeger(key);
                SQString* s = _string(self);
                if (i >= 0 && i < s->_len) {
                    out = ObjPtr(SQInteger((unsigned char)s->val()[i]));
                    return true;
                }
                raiseIndex(key);
                return false;
            }
            break;
        case OT_INSTANCE:
            if (_instance(self)->get(key, out)) return true;
            break;
        case OT_CLASS:
            if (_class(self)->get(key, out)) return true;
            break;
        case OT_USERDATA:
            for (SQTable* d = _userdata(self)->_delegate; d; d = d->_delegate)
                if (d->get(key, out)) return true;
            break;
        default:
            break;
    }
    if (!raw) {
        if (getDefault(this, self, key, out)) return true;
        if (self._type == OT_TABLE || self._type == OT_INSTANCE || self._type == OT_USERDATA) {
            ObjPtr fn;
            if (getMeta(self, sqi::MT_GET, fn)) {
                bool found;
                _lasterror.null();
                if (callMeta(self, sqi::MT_GET, 1, &key, out, found)) return true;
                if (sqi::type(_lasterror) != OT_NULL) return false;
            }
        }
    }
    if (fetchroot && sqi::type(_roottable) == OT_TABLE) {
        if (_table(_roottable)->get(key, out)) return true;
    }
    _lasterror.null();
    return raiseIndex(key);
}

bool SQVM::set(const SQObject& self, const SQObject& key, const SQObject& val, bool fetchroot) {
    switch (self._type) {
        case OT_TABLE:
            if (_table(self)->set(key, val)) return true;
            break;
        case OT_ARRAY:
            if (isNum(key)) {
                SQInteger i = sqi::tointeger(key);
                SQArray* a = _array(self);
                if (i >= 0 && i < a->_values.size()) {
                    a->_values[i] = val;
                    return true;
                }
                return raiseIndex(key);
            }
            return raise("indexing array with %s", sqi::typeName(key._type));
        case OT_INSTANCE:
            if (_instance(self)->set(key, val)) return true;
            break;
        case OT_CLASS: {
            ObjPtr idx;
            if (_class(self)->_members->get(key, idx)) {
                _class(self)->newSlot(key, val, false);
                return true;
            }
            break;
        }
        case OT_USERDATA:
            break;
        default:
            return raise("trying to set '%s'", sqi::typeName(self._type));
    }
    ObjPtr fn;
    if (getMeta(self, sqi::MT_SET, fn)) {
        SQObject args[2] = {key, val};
        ObjPtr r;
        bool found;
        _lasterror.null();
        if (callMeta(self, sqi::MT_SET, 2, args, r, found)) return true;
        if (sqi::type(_lasterror) != OT_NULL) return false;
    }
    if (fetchroot && sqi::type(_roottable) == OT_TABLE && _table(_roottable) != _table(self)) {
        if (_table(_roottable)->set(key, val)) return true;
    }
    return raiseIndex(key);
}

bool SQVM::newSlot(const SQObject& self, const SQObject& key, const SQObject& val, bool bstatic) {
    if (key._type == OT_NULL) return raise("null cannot be used as index");
    switch (self._type) {
        case OT_TABLE: {
            ObjPtr fn;
            if (getMeta(self, sqi::MT_NEWSLOT, fn)) {
                SQObject args[2] = {key, val};
                ObjPtr r;
                bool found;
                return callMeta(self, sqi::MT_NEWSLOT, 2, args, r, found);
            }
            _table(self)->newSlot(key, val);
            return true;
        }
        case OT_CLASS: {
            SQClass* c = _class(self);
            if (c->_locked) {
                ObjPtr idx;
                if (!c->_members->get(key, idx))
                    return raise("trying to modify a class that has already been instantiated");
            }
            if (val._type == OT_CLOSURE && sqi::type(_closure(val)->_base) == OT_NULL)
                _closure(val)->_base = self;
            c->newSlot(key, val, bstatic);
            return true;
        }
        case OT_INSTANCE:
            return raise("class instances do not support the new slot operator");
        default:
            return raise("indexing %s with %s", sqi::typeName(self._type), sqi::typeName(key._type));
    }
}

bool SQVM::deleteSlot(const SQObject& self, const SQObject& key, ObjPtr& out) {
    switch (self._type) {
        case OT_TABLE: {
            SQTable* t = _table(self);
            if (t->get(key, out)) {
                t->remove(key);
                return true;
            }
            ObjPtr fn;
            if (getMeta(self, sqi::MT_DELSLOT, fn)) {
                bool found;
                return callMeta(self, sqi::MT_DELSLOT, 1, &key, out, found);
            }
            return raiseIndex(key);
        }
        default:
            return raise("attempt to delete a slot from a %s", sqi::typeName(self._type));
    }
}

bool SQVM::toString(const SQObject& o, ObjPtr& out) {
    if (o._type == OT_TABLE || o._type == OT_INSTANCE || o._type == OT_USERDATA) {
        bool found;
        ObjPtr r;
        if (!callMeta(o, sqi::MT_TOSTRING, 0, nullptr, r, found)) return false;
        if (found && r._type == OT_STRING) {
            out = r;
            return true;
        }
    }
    out = sqi::toStringRaw(_ss, o);
    return true;
}

bool SQVM::typeOf(const SQObject& o, ObjPtr& out) {
    if (o._type == OT_TABLE || o._type == OT_INSTANCE || o._type == OT_USERDATA) {
        bool found;
        ObjPtr r;
        if (!callMeta(o, sqi::MT_TYPEOF, 0, nullptr, r, found)) return false;
        if (found) {
            out = r;
            return true;
        }
    }
    out = _ss->str(sqi::typeName(o._type));
    return true;
}

bool SQVM::clone(const SQObject& o, ObjPtr& out) {
    switch (o._type) {
        case OT_TABLE:
            out = ObjPtr(OT_TABLE, _table(o)->clone());
            return true;
        case OT_ARRAY: {
            SQArray* a = sqi::make<SQArray>(_ss, 0);
            a->_values = _array(o)->_values;
            out = ObjPtr(OT_ARRAY, a);
            return true;
        }
        case OT_INSTANCE: {
            SQInstance* src = _instance(o);
            if (!src->_class) return raise("cloning a dead instance");
            SQInstance* ni = SQInstance::create(_ss, src->_class);
            out = ObjPtr(OT_INSTANCE, ni);
            for (SQInteger k = 0; k < ni->_nvalues; k++) ni->values()[k] = src->values()[k];
            ObjPtr fn;
            if (getMeta(out, sqi::MT_CLONED, fn)) {
                ObjPtr r;
                bool found;
                return callMeta(out, sqi::MT_CLONED, 1, &o, r, found);
            }
            return true;
        }
        default:
            if (sqi::isRef(o._type)) return raise("cloning a %s", sqi::typeName(o._type));
            out = o;
            return true;
    }
}

bool SQVM::compare(const SQObject& a, const SQObject& b, SQInteger& res) {
    if (isNum(a) && isNum(b)) {
        if (a._type == OT_INTEGER && b._type == OT_INTEGER)
            res = _integer(a) < _integer(b) ? -1 : (_integer(a) > _integer(b) ? 1 : 0);
        else {
            SQFloat x = sqi::tofloat(a), y = sqi::tofloat(b);
            res = x < y ? -1 : (x > y ? 1 : 0);
        }
        return true;
    }
    if (a._type == OT_STRING && b._type == OT_STRING) {
        SQString* x = _string(a);
        SQString* y = _string(b);
        SQInteger n = x->_len < y->_len ? x->_len : y->_len;
        int c = memcmp(x->val(), y->val(), n);
        res = c < 0 ? -1 : (c > 0 ? 1 : (x->_len < y->_len ? -1 : (x->_len > y->_len ? 1 : 0)));
        return true;
    }
    if (a._type == OT_TABLE || a._type == OT_INSTANCE || a._type == OT_USERDATA) {
        ObjPtr r;
        bool found;
        if (!callMeta(a, sqi::MT_CMP, 1, &b, r, found)) return false;
        if (found) {
            if (r._type != OT_INTEGER) return raise("_cmp must return an integer");
            res = _integer(r);
            return true;
        }
    }
    if (a._type == b._type && a._type == OT_NULL) {
        res = 0;
        return true;
    }
    return raise("comparison between '%s' and '%s'", sqi::typeName(a._type), sqi::typeName(b._type));
}

bool SQVM::arith(int op, ObjPtr& dst, const SQObject& a, const SQObject& b) {
    if (a._type == OT_INTEGER && b._type == OT_INTEGER) {
        SQInteger x = _integer(a), y = _integer(b);
        switch (op) {
            case sqi::OP_ADD:
                dst = ObjPtr(wrapAdd(x, y));
                return true;
            case sqi::OP_SUB:
                dst = ObjPtr(wrapSub(x, y));
                return true;
            case sqi::OP_MUL:
                dst = ObjPtr(wrapMul(x, y));
                return true;
            case sqi::OP_DIV:
                if (y == 0) return raise("division by zero");
                if (y == -1) {
                    dst = ObjPtr(wrapSub(0, x));
                    return true;
                }
                dst = ObjPtr(x / y);
                return true;
            case sqi::OP_MOD:
                if (y == 0) return raise("modulo by zero");
                if (y == -1) {
                    dst = ObjPtr(SQInteger(0));
                    return true;
                }
                dst = ObjPtr(x % y);
                return true;
        }
    }
    if (isNum(a) && isNum(b)) {
        SQFloat x = sqi::tofloat(a), y = sqi::tofloat(b);
        switch (op) {
            case sqi::OP_ADD:
                dst = ObjPtr(x + y);
                return true;
            case sqi::OP_SUB:
                dst = ObjPtr(x - y);
                return true;
            case sqi::OP_MUL:
                dst = ObjPtr(x * y);
                return true;
            case sqi::OP_DIV:
                dst = ObjPtr(x / y);
                return true;
            case sqi::OP_MOD:
                dst = ObjPtr(SQFloat(fmod(x, y)));
                return true;
        }
    }
    if (op == sqi::OP_ADD && (a._type == OT_STRING || b._type == OT_STRING)) {
        // Numbers are formatted in place: interning their text first would
        // create and hash a string that is dropped right away.
        ObjPtr sa, sb;
        char na[64], nb[64];
        const char* px;
        const char* py;
        SQInteger lx, ly;
        auto piece = [this](const SQObject& o, ObjPtr& hold, char* num, const char*& p, SQInteger& l) {
            if (o._type == OT_STRING) {
                p = _string(o)->val();
                l = _string(o)->_len;
                return true;
            }
            if (o._type == OT_INTEGER) {
                l = sqi::formatInteger(num, _integer(o));
                p = num;
                return true;
            }
            if (o._type == OT_FLOAT) {
                l = snprintf(num, 64, "%g", (double)_float(o));
                p = num;
                return true;
            }
            if (!toString(o, hold)) return false;
            p = _string(hold)->val();
            l = _string(hold)->_len;
            return true;
        };
        if (!piece(a, sa, na, px, lx) || !piece(b, sb, nb, py, ly)) return false;
        dst = ObjPtr(OT_STRING, _ss->concat(px, lx, py, ly));
        return true;
    }
    if (a._type == OT_TABLE || a._type == OT_INSTANCE || a._type == OT_USERDATA) {
        sqi::MetaMethod m = op == sqi::OP_ADD   ? sqi::MT_ADD
                            : op == sqi::OP_SUB ? sqi::MT_SUB
                            : op == sqi::OP_MUL ? sqi::MT_MUL
                            : op == sqi::OP_DIV ? sqi::MT_DIV
                                                : sqi::MT_MODULO;
        bool found;
        ObjPtr r;
        if (!callMeta(a, m, 1, &b, r, found)) return false;
        if (found) {
            dst = r;
            return true;
        }
    }
    char opc = op == sqi::OP_ADD   ? '+'
               : op == sqi::OP_SUB ? '-'
               : op == sqi::OP_MUL ? '*'
               : op == sqi::OP_DIV ? '/'
                                   : '%';
    return raise("arith op %c on between '%s' and '%s'", opc, sqi::typeName(a._type), sqi::typeName(b._type));
}

bool SQVM::next(const SQObject& o, const SQObject& iter, ObjPtr& key, ObjPtr& val, ObjPtr& niter,
                bool& done) {
    done = false;
    SQInteger idx = iter._type == OT_INTEGER ? _integer(iter) : 0;
    switch (o._type) {
        case OT_TABLE: {
            SQTable* t = _table(o);
            if (idx >= t->_nodes.size()) {
                done = true;
                return true;
            }
            key = t->_nodes[idx].key;
            val = sqi::realValue(t->_nodes[idx].val);
            niter = ObjPtr(idx + 1);
            return true;
        }
        case OT_ARRAY: {
            SQArray* a = _array(o);
            if (idx >= a->_values.size()) {
                done = true;
                return true;
            }
            key = ObjPtr(idx);
            val = sqi::realValue(a->_values[idx]);
            niter = ObjPtr(idx + 1);
            return true;
        }
        case OT_STRING: {
            SQString* s = _string(o);
            if (idx >= s->_len) {
                done = true;
                return true;
            }
            key = ObjPtr(idx);
            val = ObjPtr(SQInteger((unsigned char)s->val()[idx]));
            niter = ObjPtr(idx + 1);
            return true;
        }
        case OT_CLASS: {
            SQClass* c = _class(o);
            if (idx >= c->_members->_nodes.size()) {
                done = true;
                return true;
            }
            key = c->_members->_nodes[idx].key;
            c->get(key, val);
            niter = ObjPtr(idx + 1);
            return true;
        }
        case OT_INSTANCE: {
            ObjPtr fn;
            if (getMeta(o, sqi::MT_NEXTI, fn)) break;  // iterated through _nexti below
            SQInstance* in = _instance(o);
            if (!in->_class || idx >= in->_class->_members->_nodes.size()) {
                done = true;
                return true;
            }
            key = in->_class->_members->_nodes[idx].key;
            in->get(key, val);
            niter = ObjPtr(idx + 1);
            return true;
        }
        case OT_GENERATOR: {
            SQGenerator* g = _generator(o);
            if (g->_state == SQGenerator::eDead) {
                done = true;
                return true;
            }
            ObjPtr r;
            if (!resumeGenerator(g, r)) return false;
            if (g->_state == SQGenerator::eDead) {
                done = true;
                return true;
            }
            key = ObjPtr(idx);
            val = r;
            niter = ObjPtr(idx + 1);
            return true;
        }
        case OT_USERDATA:
        case OT_NULL:
        default:
            break;
    }
    if (o._type == OT_TABLE || o._type == OT_USERDATA || o._type == OT_INSTANCE) {
        ObjPtr fn;
        if (getMeta(o, sqi::MT_NEXTI, fn)) {
            bool found;
            ObjPtr nk;
            if (!callMeta(o, sqi::MT_NEXTI, 1, &iter, nk, found)) return false;
            if (nk._type == OT_NULL) {
                done = true;
                return true;
            }
            key = nk;
            niter = nk;
            return get(o, nk, val, false, false);
        }
    }
    return raise("cannot iterate %s", sqi::typeName(o._type));
}

// ---------------------------------------------------------------- debug hook
void SQVM::debugStep(SQInteger frame, const sqi::Instr* ip) {
    SQFunctionProto* p = _closure(_frames[frame].closure)->proto();
    if (!(_frames[frame].flags & sqi::FF_CALLHEARD)) {
        _frames[frame].flags |= sqi::FF_CALLHEARD;
        _frames[frame].hookLine = -1;
        callDebugHook('c', p, p->lineAt(0));
    }
    if (!_ss->_debugInfo) return;
    SQInteger line = p->lineAt(ip - 1 - p->_code.d);
    if (line == _frames[frame].hookLine) return;
    _frames[frame].hookLine = line;
    callDebugHook('l', p, line);
}

void SQVM::callDebugHook(SQInteger event, SQFunctionProto* p, SQInteger line) {
    if (_inHook || sqi::type(_debugHook) == OT_NULL) return;
    SQInteger top = _top;
    if (!growStack(top + 5)) return;
    _inHook = true;
    ObjPtr h = _debugHook;
    ObjPtr err = _lasterror;
    push(_roottable);
    push(ObjPtr(event));
    push(p->_source);
    push(ObjPtr(line));
    push(p->_name);
    ObjPtr r;
    // A failing hook must not change what the script does.
    call(h, top, 5, r, false);
    while (_top > top) pop();
    _lasterror = err;
    _inHook = false;
}

// ---------------------------------------------------------------- interpreter
// GCC's block vectorizer would pair neighbouring stores of the call path
// (frame fields, register type and payload) through vector registers, which
// costs more instructions than it saves in this loop.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-slp-vectorize")))
#endif
bool SQVM::offsetKey(const SQObject& x, SQInteger enc, ObjPtr& out) {
    uint8_t op;
    SQInteger k;
    sqi::offsetOperand(enc, op, k);
    if (x._type == OT_INTEGER) {
        out = ObjPtr(op == sqi::OP_SUB ? wrapSub(_integer(x), k) : wrapAdd(_integer(x), k));
        return true;
    }
    const ObjPtr v(x);  // x may lie in the stack, which a metamethod can move
    return arith(op, out, v, intObj(k));
}

// Two builds of the loop: the plain one dispatches straight from each handler
// through a constant table; the hooked one sends every instruction through
// the debug hook and instruction budget step. Each hands over to the other,
// at an instruction boundary, when a hook or budget is set or removed.
template <bool kHooked>
int SQVM::run(SQInteger entry, ObjPtr& ret) {
    using namespace sqi;
    CallFrame* ci;
    ObjPtr* stk;
    const Instr* ip;
    ObjPtr tmp;
    // The running closure and its literals are read from the frame record
    // where they are needed: kept in variables of their own they live on the
    // machine stack, and every call and return would store them there.
#define cl (_closure(ci->closure))
#define K (ci->literals)
    bool hook = false;
#define REFRESH()                                       \
    do {                                                \
        ci = &_frames[_frames.size() - 1];              \
        stk = _stack.d + ci->base;                      \
        hook = hookActive();                            \
    } while (0)
#define LOADFRAME()                   \
    do {                              \
        REFRESH();                    \
        ip = ci->ip;                  \
    } while (0)
#define THROW() goto exception

    // Threaded dispatch: each handler jumps straight to the next one, which
    // predicts far better than the single indirect jump of a switch. A computed
    // goto skips the destructors of locals still in scope, so handlers holding
    // an ObjPtr leave through 'continue' instead.
#if defined(__GNUC__)
#define X16_INVALID                                                                                         \
    &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, \
        &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID,          \
        &&L_INVALID
    // One entry per byte value, so dispatch needs no range check.
    static_assert(OP_LAST == 105, "opcode table below lists every opcode");
    static void* const kLabels[] = {
        &&L_OP_LOADK,      &&L_OP_LOADINT,  &&L_OP_LOADFLOAT, &&L_OP_LOADNULL,  &&L_OP_LOADBOOL,
        &&L_OP_MOVE,       &&S_OP_GETK,     &&S_OP_GET,       &&S_OP_SET,       &&S_OP_SETK,
        &&S_OP_NEWSLOT,    &&S_OP_NEWSLOTA, &&S_OP_DELETE,    &&L_OP_GETTHIS,   &&S_OP_SETTHIS,
        &&L_OP_GETFREE,    &&L_OP_GETROOT,  &&L_OP_GETBASE,   &&L_OP_VARGC,     &&L_OP_GETVARGV,
        &&L_OP_ADD,        &&L_OP_SUB,      &&L_OP_MUL,       &&L_OP_DIV,       &&L_OP_MOD,
        &&L_OP_BAND,       &&L_OP_BOR,      &&L_OP_BXOR,      &&L_OP_SHL,       &&L_OP_SHR,
        &&L_OP_USHR,       &&L_OP_ADDI,     &&L_OP_EQ,        &&L_OP_NE,        &&L_OP_LT,
        &&L_OP_LE,         &&L_OP_GT,       &&L_OP_GE,        &&L_OP_CMP3,      &&L_OP_JLT,
        &&L_OP_JLE,        &&L_OP_JGT,      &&L_OP_JGE,       &&L_OP_JEQ,       &&L_OP_JNE,
        &&L_OP_NOT,        &&S_OP_NEG,      &&L_OP_BNOT,      &&S_OP_TYPEOF,    &&S_OP_IN,
        &&L_OP_INSTANCEOF, &&S_OP_CLONE,    &&L_OP_DELEGATE,  &&L_OP_JMP,       &&L_OP_JZ,
        &&L_OP_JNZ,        &&L_OP_CALL,     &&L_OP_TAILCALL,  &&S_OP_PREPCALLK, &&S_OP_PREPCALL,
        &&L_OP_RETURN,     &&L_OP_CLOSURE,  &&L_OP_NEWTABLE,  &&L_OP_NEWARRAY,  &&L_OP_APPEND,
        &&S_OP_NEWCLASS,   &&S_OP_FOREACH,  &&L_INVALID,      &&L_OP_YIELD,     &&S_OP_RESUME,
        &&L_OP_THROW,      &&L_OP_PUSHTRAP, &&L_OP_POPTRAP,   &&L_INVALID,      &&L_INVALID,
        &&L_OP_ADDN,       &&L_OP_SUBN,     &&L_OP_MULN,      &&L_OP_DIVN,      &&L_OP_MODN,
        &&L_OP_ADDK,       &&L_OP_SUBK,     &&L_OP_MULK,      &&L_OP_DIVK,      &&L_OP_MODK,
        &&L_OP_JLTN,       &&L_OP_JLEN,     &&L_OP_JGTN,      &&L_OP_JGEN,      &&L_OP_JEQN,
        &&L_OP_JNEN,       &&L_OP_JLTK,     &&L_OP_JLEK,      &&L_OP_JGTK,      &&L_OP_JGEK,
        &&L_OP_JEQK,       &&L_OP_JNEK,     &&L_OP_GETI,      &&L_OP_SETI,      &&L_OP_GETX,
        &&L_OP_SETX,       &&L_OP_JLTX,     &&L_OP_JLEX,      &&L_OP_JGTX,      &&L_OP_JGEX,
        X16_INVALID,       X16_INVALID,     X16_INVALID,      X16_INVALID,      X16_INVALID,
        X16_INVALID,       X16_INVALID,     X16_INVALID,      X16_INVALID,      &&L_INVALID,
        &&L_INVALID,       &&L_INVALID,     &&L_INVALID,      &&L_INVALID,      &&L_INVALID,
        &&L_INVALID};
    static_assert(sizeof(kLabels) / sizeof(kLabels[0]) == 256, "one entry per byte value");
#undef X16_INVALID
#define CASE(op) \
    case op:     \
        L_##op:
// Handlers that may call out (metamethods, natives, errors that print the
// call stack) are entered through a trampoline that first records ip in the
// frame; the others run without touching the frame at all.
#define DISPATCH()                   \
    do {                             \
        ip++;                        \
        if (kHooked) goto hooked;    \
        goto* kLabels[ip[-1].op];    \
    } while (0)
#else
#define CASE(op) case op:
#define DISPATCH() continue
#endif
    // Handlers read their operands straight from the instruction stream
    // (ip has already moved past the instruction): a decoded copy would be
    // spilled to memory on every dispatch. A handler that moves ip reads no
    // operand afterwards.
#define i (ip[-1])
restart:
    LOADFRAME();
    for (;;) {
        ip++;
        if (kHooked) {
        hooked:
            if (!hook) {
                ci->ip = ip - 1;
                return kRunSwitch;
            }
            ci->ip = ip;
            // Once spent, the budget stops every further instruction, so no
            // script catch can carry on.
            if (_budgetOn && _budgetLeft-- <= 0) {
                _budgetLeft = 0;
                raise("the instruction budget is spent");
                THROW();
            }
            debugStep(_frames.size() - 1, ip);
            REFRESH();
            // The short return has no hook test of its own.
            if (hook && ip[-1].op == OP_RETURN) goto returnFull;
        } else if (hook) {
            ci->ip = ip - 1;
            return kRunSwitch;
        }
#if defined(__GNUC__)
        goto* kLabels[ip[-1].op];
#else
        ci->ip = ip;
#endif
        switch (i.op) {
            CASE(OP_LOADK)
            copyObj(stk[i.a], K[i.b]);
            DISPATCH();
            CASE(OP_LOADINT)
            storeInt(stk[i.a], i.b);
            DISPATCH();
            CASE(OP_LOADFLOAT) {
                SQFloat f;
                memcpy(&f, &i.b, 4);
                setFloat(stk[i.a], f);
                DISPATCH();
            }
            CASE(OP_LOADNULL)
            for (int k = 0; k < i.c; k++) stk[i.a + k].null();
            DISPATCH();
            CASE(OP_LOADBOOL)
            setBool(stk[i.a], i.b != 0);
            DISPATCH();
            CASE(OP_MOVE)
            copyObj(stk[i.a], stk[i.b]);
            DISPATCH();
            CASE(OP_GETK) {
                const ObjPtr& o = stk[i.c];
                if (const SQObject* v = peekMemberK(_ss, o, K[i.b], cl->_hints[i.b])) {
                    stk[i.a] = *v;
                    DISPATCH();
                }
                ObjPtr self(o);
                if (!get(self, K[i.b], tmp, false, false)) THROW();
                REFRESH();
                stk[i.a] = std::move(tmp);
                continue;
            }
            CASE(OP_GET) {
                const ObjPtr& o = stk[i.c];
                const ObjPtr& k = stk[i.d];
                if (SQ_LIKELY(o._type == OT_ARRAY && k._type == OT_INTEGER)) {
                    SQArray* a = _array(o);
                    SQUnsignedInteger idx = SQUnsignedInteger(_integer(k));  // negative ones wrap past the size
                    if (SQ_LIKELY(idx < SQUnsignedInteger(a->_values.size()))) {
                        copyObj(stk[i.a], sqi::realValue(a->_values.d[idx]));
                        DISPATCH();
                    }
                } else if (const SQObject* v = peekMember(_ss, o, k)) {
                    stk[i.a] = *v;
                    DISPATCH();
                }
                ObjPtr self(o), key(k);
                if (!get(self, key, tmp, false, false)) THROW();
                REFRESH();
                stk[i.a] = std::move(tmp);
                continue;
            }
            CASE(OP_GETTHIS) {
                // Records ip only before calling out: the lookups up to there
                // run no script and raise no error.
                const ObjPtr& o = stk[0];
                if (SQ_LIKELY(o._type == OT_TABLE)) {
                    SQTable* const self = _table(o);
                    if (const SQTable::Node* n = findHinted(self, K[i.b], cl->_hints[i.b])) {
                        // Operands, the value and 'this' are read once, before
                        // the stores: byte-sized operands alias every store, so
                        // the compiler would read them again after each one.
                        const unsigned a = i.a, passThis = i.d;
                        const SQObject& v = sqi::realValue(n->val);
                        const SQObjectType vt = v._type;
                        const SQObjectValue vv = v._unVal;
                        ObjPtr& dst = stk[a];
                        ObjPtr& thisDst = stk[a + 1];
                        // Releasing an old value may run a release hook: then
                        // nothing read above is trusted after it.
                        if (passThis) {
                            if (SQ_UNLIKELY(isRef(SQObjectType(dst._type | thisDst._type)))) {
                                dst = v;
                                stk[a + 1] = stk[0];
                                DISPATCH();
                            }
                            self->_refs++;
                            thisDst._type = OT_TABLE;
                            thisDst._unVal.pTable = self;
                        } else if (SQ_UNLIKELY(isRef(dst._type))) {
                            dst = v;
                            DISPATCH();
                        }
                        if (isRef(vt)) vv.pRefCounted->_refs++;
                        dst._type = vt;
                        dst._unVal = vv;
                        DISPATCH();
                    }
                } else if (o._type == OT_INSTANCE) {
                    if (const ObjPtr* v = _instance(o)->member(K[i.b])) {
                        stk[i.a] = sqi::realValue(*v);
                        if (i.d) stk[i.a + 1] = stk[0];
                        DISPATCH();
                    }
                }
                if (const SQObject* v = peekOuter(_ss, o, K[i.b], _roottable, cl->_hints[i.b])) {
                    stk[i.a] = *v;
                    if (i.d) stk[i.a + 1] = stk[0];
                    DISPATCH();
                }
                ci->ip = ip;
                ObjPtr self(o);
                if (!get(self, K[i.b], tmp, false, true)) THROW();
                REFRESH();
                stk[i.a] = std::move(tmp);
                if (i.d) stk[i.a + 1] = stk[0];
                continue;
            }
            CASE(OP_SET) {
                const ObjPtr& o = stk[i.c];
                const ObjPtr& k = stk[i.d];
                if (SQ_LIKELY(o._type == OT_ARRAY && k._type == OT_INTEGER)) {
                    SQArray* a = _array(o);
                    SQUnsignedInteger idx = SQUnsignedInteger(_integer(k));  // negative ones wrap past the size
                    if (SQ_LIKELY(idx < SQUnsignedInteger(a->_values.size()))) {
                        copyObj(a->_values.d[idx], stk[i.b]);
                        if (i.a != 0xFF) stk[i.a] = stk[i.b];
                        DISPATCH();
                    }
                } else if (o._type == OT_TABLE) {
                    SQInteger n = _table(o)->find(k);
                    if (n >= 0) {
                        _table(o)->_nodes.d[n].val = stk[i.b];
                        if (i.a != 0xFF) stk[i.a] = stk[i.b];
                        DISPATCH();
                    }
                }
                ObjPtr self(o), key(k), val(stk[i.b]);
                if (!set(self, key, val, false)) THROW();
                REFRESH();
                if (i.a != 0xFF) stk[i.a] = val;
                continue;
            }
            CASE(OP_SETK) {
                {
                    const ObjPtr& o = stk[i.d];
                    ObjPtr* slot = memberSlot(o, K[i.b], cl->_hints[i.b]);
                    if (slot) {
                        *slot = stk[i.c];
                        if (i.a != 0xFF) stk[i.a] = stk[i.c];
                        DISPATCH();
                    }
                }
                ObjPtr self(stk[i.d]), val(stk[i.c]);
                if (self._type != OT_TABLE || !_table(self)->set(K[i.b], val)) {
                    if (!set(self, K[i.b], val, false)) THROW();
                    REFRESH();
                }
                if (i.a != 0xFF) stk[i.a] = val;
                continue;
            }
            CASE(OP_SETTHIS) {
                {
                    const ObjPtr& o = stk[0];
                    ObjPtr* slot = memberSlot(o, K[i.b], cl->_hints[i.b]);
                    if (slot) {
                        *slot = stk[i.c];
                        if (i.a != 0xFF) stk[i.a] = stk[i.c];
                        DISPATCH();
                    }
                }
                ObjPtr self(stk[0]), val(stk[i.c]);
                if (self._type != OT_TABLE || !_table(self)->set(K[i.b], val)) {
                    if (!set(self, K[i.b], val, true)) THROW();
                    REFRESH();
                }
                if (i.a != 0xFF) stk[i.a] = val;
                continue;
            }
            CASE(OP_NEWSLOT) {
                {
                    // A table without delegates has no _newslot to call.
                    const ObjPtr& o = stk[i.c];
                    const ObjPtr& k = stk[i.d];
                    if (o._type == OT_TABLE && !_table(o)->_delegate && k._type != OT_NULL) {
                        _table(o)->newSlot(k, stk[i.b]);
                        if (i.a != 0xFF) stk[i.a] = stk[i.b];
                        DISPATCH();
                    }
                }
                ObjPtr self(stk[i.c]), key(stk[i.d]), val(stk[i.b]);
                if (!newSlot(self, key, val, false)) THROW();
                REFRESH();
                if (i.a != 0xFF) stk[i.a] = val;
                continue;
            }
            CASE(OP_NEWSLOTA) {
                ObjPtr self(stk[i.a]), key(stk[i.c]), val(stk[i.d]);
                SQInteger areg = i.b & 0xFF;
                bool bstatic = (i.b & 0x100) != 0;
                if (self._type != OT_CLASS) {
                    raise("internal error: class expected");
                    THROW();
                }
                if (!newSlot(self, key, val, bstatic)) THROW();
                REFRESH();
                if (areg != 0xFF) {
                    SQClass* c = _class(self);
                    ObjPtr idx;
                    if (c->_members->get(key, idx)) {
                        SQInteger n = _integer(idx);
                        if (n & 1)
                            c->_methods[n >> 1].attrs = stk[areg];
                        else
                            c->_defaults[n >> 1].attrs = stk[areg];
                    }
                }
                continue;
            }
            CASE(OP_DELETE) {
                ObjPtr self(stk[i.c]), key(stk[i.d]);
                if (!deleteSlot(self, key, tmp)) THROW();
                REFRESH();
                stk[i.a] = std::move(tmp);
                continue;
            }
            CASE(OP_GETFREE)
            stk[i.a] = cl->_free[i.b];
            DISPATCH();
            CASE(OP_GETROOT)
            stk[i.a] = _roottable;
            DISPATCH();
            CASE(OP_GETBASE) {
                ObjPtr b;
                if (sqi::type(cl->_base) == OT_CLASS && _class(cl->_base)->_base)
                    b = ObjPtr(OT_CLASS, _class(cl->_base)->_base);
                stk[i.a] = b;
                continue;
            }
            CASE(OP_VARGC)
            stk[i.a] = ObjPtr(ci->nvargs);
            DISPATCH();
            CASE(OP_GETVARGV) {
                const ObjPtr& k = stk[i.c];
                if (!isNum(k)) {
                    raise("indexing 'vargv' with %s", typeName(k._type));
                    THROW();
                }
                SQInteger idx = tointeger(k);
                if (idx < 0 || idx >= ci->nvargs) {
                    raise("vargv index out of range");
                    THROW();
                }
                stk[i.a] = _vargs[ci->vargsBase + idx];
                DISPATCH();
            }
            // Arithmetic: integers and floats inline; strings, metamethods and
            // errors through arith() with the operator of the register form.
#define ARITH_ADDLIKE(OPC, B, IOP, FOP, SLOW)                  \
    CASE(OPC) {                                                \
        const ObjPtr& a = stk[i.c];                            \
        const SQObject& b = B;                                 \
        if (SQ_LIKELY(a._type == OT_INTEGER && b._type == OT_INTEGER)) { \
            storeInt(stk[i.a], IOP(_integer(a), _integer(b)));            \
            DISPATCH();                                        \
        }                                                      \
        if (a._type == OT_FLOAT && b._type == OT_FLOAT) {      \
            setFloat(stk[i.a], FOP(_float(a), _float(b)));     \
            DISPATCH();                                        \
        }                                                      \
        if (isNum(a) && isNum(b)) {                            \
            setFloat(stk[i.a], FOP(tofloat(a), tofloat(b)));   \
            DISPATCH();                                        \
        }                                                      \
        goto SLOW;                                             \
    }
// Integer division and modulo inline only for a positive divisor: zero raises
// an error and -1 needs the overflow-safe form in arith().
#define ARITH_DIVLIKE(OPC, B, IOP, FOP, SLOW)                      \
    CASE(OPC) {                                                    \
        const ObjPtr& a = stk[i.c];                                \
        const SQObject& b = B;                                     \
        if (a._type == OT_INTEGER && b._type == OT_INTEGER) {      \
            if (_integer(b) > 0) {                                 \
                storeInt(stk[i.a], IOP(_integer(a), _integer(b))); \
                DISPATCH();                                        \
            }                                                      \
        } else if (a._type == OT_FLOAT && b._type == OT_FLOAT) {   \
            setFloat(stk[i.a], FOP(_float(a), _float(b)));         \
            DISPATCH();                                            \
        } else if (isNum(a) && isNum(b)) {                         \
            setFloat(stk[i.a], FOP(tofloat(a), tofloat(b)));       \
            DISPATCH();                                            \
        }                                                          \
        goto SLOW;                                                 \
    }
// Constant integer operand: the divisor of DIVN and MODN is always positive.
#define ARITH_IMM(OPC, IOP, FOP)                                  \
    CASE(OPC) {                                                   \
        const ObjPtr& a = stk[i.c];                               \
        if (SQ_LIKELY(a._type == OT_INTEGER)) {                   \
            storeInt(stk[i.a], IOP(_integer(a), SQInteger(i.b))); \
            DISPATCH();                                           \
        }                                                         \
        if (a._type == OT_FLOAT) {                                \
            setFloat(stk[i.a], FOP(_float(a), SQFloat(i.b)));     \
            DISPATCH();                                           \
        }                                                         \
        goto arithSlowImm;                                        \
    }
            ARITH_ADDLIKE(OP_ADD, stk[i.d], wrapAdd, fAdd, arithSlowReg)
            ARITH_ADDLIKE(OP_SUB, stk[i.d], wrapSub, fSub, arithSlowReg)
            ARITH_ADDLIKE(OP_MUL, stk[i.d], wrapMul, fMul, arithSlowReg)
            ARITH_DIVLIKE(OP_DIV, stk[i.d], iDiv, fDiv, arithSlowReg)
            ARITH_DIVLIKE(OP_MOD, stk[i.d], iMod, fMod, arithSlowReg)
            CASE(OP_ADDI) {
                const ObjPtr& a = stk[i.c];
                SQInteger d = int8_t(i.d);
                if (a._type == OT_INTEGER) {
                    storeInt(stk[i.a], wrapAdd(_integer(a), d));
                    DISPATCH();
                }
                if (a._type == OT_FLOAT) {
                    setFloat(stk[i.a], _float(a) + SQFloat(d));
                    DISPATCH();
                }
                ci->ip = ip;
                ObjPtr x(a);
                if (!arith(OP_ADD, tmp, x, intObj(d))) THROW();
                REFRESH();
                stk[i.a] = std::move(tmp);
                continue;
            }
#define BITWISE(OPC, EXPR)                                                                   \
    CASE(OPC) {                                                                              \
        const ObjPtr& a = stk[i.c];                                                          \
        const ObjPtr& b = stk[i.d];                                                          \
        if (a._type != OT_INTEGER || b._type != OT_INTEGER) {                                \
            raise("bitwise op between '%s' and '%s'", typeName(a._type), typeName(b._type)); \
            THROW();                                                                         \
        }                                                                                    \
        SQInteger x = _integer(a), y = _integer(b);                                          \
        storeInt(stk[i.a], EXPR);                                                            \
        DISPATCH();                                                                          \
    }
            BITWISE(OP_BAND, x & y)
            BITWISE(OP_BOR, x | y)
            BITWISE(OP_BXOR, x ^ y)
            BITWISE(OP_SHL, SQInteger(SQUnsignedInteger(x) << (y & 63)))
            BITWISE(OP_SHR, x >> (y & 63))
            BITWISE(OP_USHR, SQInteger(SQUnsignedInteger(x) >> (y & 63)))
#undef BITWISE
            CASE(OP_EQ)
            setBool(stk[i.a], equalObjects(stk[i.c], stk[i.d]));
            DISPATCH();
            CASE(OP_NE)
            setBool(stk[i.a], !equalObjects(stk[i.c], stk[i.d]));
            DISPATCH();
            CASE(OP_LT)
            CASE(OP_LE)
            CASE(OP_GT)
            CASE(OP_GE)
            CASE(OP_CMP3) {
                const ObjPtr& a = stk[i.c];
                const ObjPtr& b = stk[i.d];
                SQInteger r;
                if (a._type == OT_INTEGER && b._type == OT_INTEGER) {
                    r = _integer(a) < _integer(b) ? -1 : (_integer(a) > _integer(b) ? 1 : 0);
                    if (i.op == OP_CMP3)
                        storeInt(stk[i.a], r);
                    else
                        setBool(stk[i.a], relHolds(i.op - OP_LT, r));
                    DISPATCH();
                }
                ci->ip = ip;
                ObjPtr x(a), y(b);
                if (!compare(x, y, r)) THROW();
                REFRESH();
                // continue: a metamethod may have set a debug hook
                if (i.op == OP_CMP3)
                    storeInt(stk[i.a], r);
                else
                    setBool(stk[i.a], relHolds(i.op - OP_LT, r));
                continue;
            }
            // Fused compare and jump: the jump is taken when the relation does not hold.
#define CMP_JUMP_ON(OPC, A, B, REL, SLOW)                            \
    CASE(OPC) {                                                     \
        const ObjPtr& a = A;                                        \
        const ObjPtr& b = B;                                        \
        if (SQ_LIKELY(a._type == OT_INTEGER && b._type == OT_INTEGER)) { \
            if (!(_integer(a) REL _integer(b))) ip += i.b;               \
            DISPATCH();                                             \
        }                                                           \
        if (a._type == OT_FLOAT && b._type == OT_FLOAT) {           \
            if (!(cmpFloat(_float(a), _float(b)) REL 0)) ip += i.b; \
            DISPATCH();                                             \
        }                                                           \
        goto SLOW;                                                  \
    }
#define CMP_JUMP(OPC, REL) CMP_JUMP_ON(OPC, stk[i.c], stk[i.d], REL, cmpJumpSlowReg)
#define CMP_JUMP_IMM(OPC, REL)                                                \
    CASE(OPC) {                                                               \
        const ObjPtr& a = stk[i.d];                                           \
        if (SQ_LIKELY(a._type == OT_INTEGER)) {                               \
            if (!(_integer(a) REL jumpImm(i))) ip += i.b;                     \
            DISPATCH();                                                       \
        }                                                                     \
        if (a._type == OT_FLOAT) {                                            \
            if (!(cmpFloat(_float(a), SQFloat(jumpImm(i))) REL 0)) ip += i.b; \
            DISPATCH();                                                       \
        }                                                                     \
        goto cmpJumpSlowImm;                                                  \
    }
#define CMP_JUMP_LIT(OPC, REL) CMP_JUMP_ON(OPC, stk[i.d], K[jumpLit(i)], REL, cmpJumpSlowLit)
            CMP_JUMP(OP_JLT, <)
            CMP_JUMP(OP_JLE, <=)
            CMP_JUMP(OP_JGT, >)
            CMP_JUMP(OP_JGE, >=)
            CASE(OP_JEQ) {
                const ObjPtr& a = stk[i.c];
                const ObjPtr& b = stk[i.d];
                bool eq = a._type == OT_INTEGER && b._type == OT_INTEGER ? _integer(a) == _integer(b)
                                                                         : equalObjects(a, b);
                if (!eq) ip += i.b;
                DISPATCH();
            }
            CASE(OP_JNE) {
                const ObjPtr& a = stk[i.c];
                const ObjPtr& b = stk[i.d];
                bool eq = a._type == OT_INTEGER && b._type == OT_INTEGER ? _integer(a) == _integer(b)
                                                                         : equalObjects(a, b);
                if (eq) ip += i.b;
                DISPATCH();
            }
            CASE(OP_NOT)
            stk[i.a] = ObjPtr(isFalse(stk[i.c]));
            DISPATCH();
            CASE(OP_NEG) {
                const ObjPtr& a = stk[i.c];
                if (a._type == OT_INTEGER) {
                    stk[i.a].setInt(wrapSub(0, _integer(a)));
                    DISPATCH();
                }
                if (a._type == OT_FLOAT) {
                    stk[i.a] = ObjPtr(-_float(a));
                    DISPATCH();
                }
                ObjPtr x(a);
                bool found = false;
                if (x._type == OT_TABLE || x._type == OT_INSTANCE || x._type == OT_USERDATA) {
                    if (!callMeta(x, MT_UNM, 0, nullptr, tmp, found)) THROW();
                    REFRESH();
                }
                if (!found) {
                    raise("attempt to negate a %s", typeName(x._type));
                    THROW();
                }
                stk[i.a] = std::move(tmp);
                continue;
            }
            CASE(OP_BNOT) {
                const ObjPtr& a = stk[i.c];
                if (a._type != OT_INTEGER) {
                    raise("attempt to perform a bitwise op on a %s", typeName(a._type));
                    THROW();
                }
                stk[i.a].setInt(~_integer(a));
                continue;
            }
            CASE(OP_TYPEOF) {
                ObjPtr x(stk[i.c]);
                if (!typeOf(x, tmp)) THROW();
                REFRESH();
                stk[i.a] = std::move(tmp);
                continue;
            }
            CASE(OP_IN) {
                ObjPtr key(stk[i.c]), self(stk[i.d]);
                ObjPtr v;
                bool found;
                switch (self._type) {
                    case OT_TABLE: {
                        found = _table(self)->find(key) >= 0;
                        if (!found)
                            for (SQTable* d = _table(self)->_delegate; d && !found; d = d->_delegate)
                                found = d->find(key) >= 0;
                        break;
                    }
                    case OT_ARRAY:
                        found = isNum(key) && tointeger(key) >= 0 &&
                                tointeger(key) < _array(self)->_values.size();
                        break;
                    case OT_INSTANCE:
                        found = _instance(self)->get(key, v);
                        break;
                    case OT_CLASS:
                        found = _class(self)->get(key, v);
                        break;
                    case OT_STRING:
                        found = isNum(key) && tointeger(key) >= 0 && tointeger(key) < _string(self)->_len;
                        break;
                    default:
                        found = get(self, key, v, true, false);
                        _lasterror.null();
                        break;
                }
                stk[i.a] = ObjPtr(found);
                continue;
            }
            CASE(OP_INSTANCEOF) {
                const ObjPtr& a = stk[i.c];
                const ObjPtr& b = stk[i.d];
                if (b._type != OT_CLASS) {
                    raise("cannot apply instanceof between a %s and a %s", typeName(a._type),
                          typeName(b._type));
                    THROW();
                }
                stk[i.a] = ObjPtr(a._type == OT_INSTANCE && _instance(a)->instanceOf(_class(b)));
                continue;
            }
            CASE(OP_CLONE) {
                ObjPtr x(stk[i.c]);
                if (!clone(x, tmp)) THROW();
                REFRESH();
                stk[i.a] = std::move(tmp);
                continue;
            }
            CASE(OP_DELEGATE) {
                ObjPtr d(stk[i.c]), t(stk[i.d]);
                if (t._type != OT_TABLE) {
                    raise("delegating a %s", typeName(t._type));
                    THROW();
                }
                if (d._type == OT_NULL)
                    _table(t)->setDelegate(nullptr);
                else if (d._type == OT_TABLE) {
                    for (SQTable* k = _table(d); k; k = k->_delegate)
                        if (k == _table(t)) {
                            raise("delegate cycle");
                            THROW();
                        }
                    _table(t)->setDelegate(_table(d));
                } else {
                    raise("using '%s' as delegate", typeName(d._type));
                    THROW();
                }
                stk[i.a] = t;
                continue;
            }
            CASE(OP_JMP)
            ip += i.b;
            DISPATCH();
            CASE(OP_JZ)
            if (isFalse(stk[i.a])) ip += i.b;
            DISPATCH();
            CASE(OP_JNZ)
            if (!isFalse(stk[i.a])) ip += i.b;
            DISPATCH();
            CASE(OP_PREPCALLK) {
                // An array method named by a literal (a.len(), a.append(x)): the
                // literal's hint, once set, names the array delegate's node.
                const SQObject* v = nullptr;
                if (stk[i.c]._type == OT_ARRAY && K[i.b]._type == OT_STRING) {
                    const SQTable* d = _ss->defaultDelegate(OT_ARRAY);
                    const uint32_t h = cl->_hints[i.b];
                    if (d && h < SQUnsignedInteger(d->_nodes.n) &&
                        d->_nodes.d[h].key._unVal.raw == K[i.b]._unVal.raw && d->_nodes.d[h].key._type == OT_STRING)
                        v = &sqi::realValue(d->_nodes.d[h].val);
                }
                if (v || (v = peekMemberK(_ss, stk[i.c], K[i.b], cl->_hints[i.b]))) {
                    // x.len() on an array, string or table with the default len and no
                    // debug hook watching: the length is stored here and the call
                    // skipped, leaving the registers as the call would.
                    if (v->_type == OT_NATIVECLOSURE && _nativeclosure(*v)->_fn == kDelegateLen && !hook &&
                        ip[0].op == OP_CALL && ip[0].c == i.a && ip[0].d == 1 &&
                        _nativeclosure(*v)->_env._type == OT_NULL) {
                        const ObjPtr& o = stk[i.c];
                        SQInteger n = -1;
                        if (o._type == OT_ARRAY)
                            n = _array(o)->_values.size();
                        else if (o._type == OT_STRING)
                            n = _string(o)->_len;
                        else if (o._type == OT_TABLE)
                            n = _table(o)->count();
                        if (n >= 0) {
                            const Instr& call = ip[0];
                            if (call.a != i.a) stk[i.a] = *v;
                            stk[i.a + 1].null();
                            stk[call.a].setInt(n);
                            ip++;
                            DISPATCH();
                        }
                    }
                    // 'this' is copied first: i.a may be the register holding the object,
                    // whose reference keeps the slot read below alive.
                    if (i.a + 1 != i.c) stk[i.a + 1] = stk[i.c];
                    stk[i.a] = *v;
                    DISPATCH();
                }
                ObjPtr self(stk[i.c]);
                if (!get(self, K[i.b], tmp, false, false)) THROW();
                REFRESH();
                stk[i.a] = std::move(tmp);
                stk[i.a + 1] = std::move(self);
                continue;
            }
            CASE(OP_PREPCALL) {
                ObjPtr self(stk[i.c]), key(stk[i.d]);
                if (!get(self, key, tmp, false, false)) THROW();
                REFRESH();
                stk[i.a] = std::move(tmp);
                stk[i.a + 1] = std::move(self);
                continue;
            }
            CASE(OP_TAILCALL) {
                // 'return f(...)': the callee takes this frame's place, so the
                // caller's caller receives its result and the stack does not grow.
                // Only frames the loop made for a plain call hold their closure in
                // the caller's register below 'this', where the callee goes; other
                // calls, and callees that would fail to start, take the ordinary
                // call below, the return that follows handing the result back.
                const ObjPtr& fn = stk[i.c];
                if ((ci->flags & ~(FF_TRAPS | FF_CALLHEARD)) == FF_PLAINRET && fn._type == OT_CLOSURE &&
                    (_traps.n == 0 || _traps.d[_traps.n - 1].frame < _frames.n - 1)) {
                    const SQFunctionProto* np = _closure(fn)->proto();
                    const SQInteger nargs = i.d;
                    if (!np->_generator && (nargs == np->_nparams ||
                                            (nargs < np->_nparams && np->_nparams - nargs <= np->_ndefaults) ||
                                            (nargs > np->_nparams && np->_varargs))) {
                        ci->ip = ip;
                        if (hook) {
                            SQFunctionProto* hp = cl->proto();
                            callDebugHook('r', hp, hp->lineAt(ip - 1 - hp->_code.d));
                            REFRESH();
                        }
                        const SQInteger from = i.c, n = cl->_stacksize;
                        const SQInteger base = ci->base, target = ci->target, top = ci->top;
                        // Callee, 'this' and arguments move down one slot below this
                        // frame's base: each destination lies below its source.
                        ObjPtr* w = stk - 1;
                        for (SQInteger k = 0; k <= nargs; k++) w[k] = std::move(stk[from + k]);
                        for (SQInteger k = nargs; k < n; k++)
                            if (isRef(stk[k]._type)) stk[k].null();
                        _frames.n--;
                        _top = top;
                        const SQObject callee = _stack.d[base - 1];
                        if (!startClosure(callee, base, nargs, target, 0)) {
                            LOADFRAME();
                            THROW();
                        }
                        goto restart;
                    }
                }
            }
                [[fallthrough]];
            CASE(OP_CALL) {
                ci->ip = ip;
                // Common case first, computing no more than it needs: a script
                // function with the exact argument count (closures bound to an
                // environment accept none here, see _callShape), and room
                // on both stacks. The frame is set up here and the callee's
                // registers are switched in without leaving the loop.
                ObjPtr* const callee = stk + i.c;
                if (SQ_LIKELY(callee->_type == OT_CLOSURE)) {
                    SQClosure* c = _closure(*callee);
                    const SQInteger base = ci->base + i.c + 1;
                    const uint64_t shape = c->_callShape;
                    if (SQ_LIKELY(i.d == uint32_t(shape) && base + SQInteger(shape >> 32) <= _stack.size() &&
                                  _frames.n < _frames.cap)) {
                        // The callee's registers past its arguments may still hold
                        // the caller's dead temporaries: compiled code writes every
                        // register before reading it, and the return releases them.
                        CallFrame* f = ci + 1;  // ci is the last frame
                        _frames.n++;
                        f->closure._type = OT_CLOSURE;  // by field: see the short return
                        f->closure._unVal.pClosure = c;
                        f->ip = c->_code;
                        f->literals = c->_literals;
                        f->base = base;
                        f->target = ci->base + i.a;
                        f->top = _top;
                        f->nvargs = 0;  // vargsBase and gen are read only with varargs or the generator flag
                        f->flags = FF_PLAINRET;
                        _top = base + SQInteger(shape >> 32) - 8;
                        ci = f;
                        stk = callee + 1;  // the callee's base
                        ip = c->_code;
                        DISPATCH();
                    }
                }
                SQ_RELOAD_BARRIER();
                const ObjPtr& fn = stk[i.c];
                SQInteger base = ci->base + i.c + 1;
                SQInteger target = ci->base + i.a;
                SQInteger nargs = i.d;
                if (fn._type == OT_CLOSURE) {
                    SQFunctionProto* p = _closure(fn)->proto();
                    if (!p->_generator) {
                        if (!startClosure(fn, base, nargs, target, 0)) THROW();
                        goto restart;
                    }
                }
                if (fn._type == OT_NATIVECLOSURE) {
                    SQNativeClosure* nc = _nativeclosure(fn);
                    if (nc->_env._type == OT_NULL) {
                        const ObjPtr& self = stk[i.c + 1];
                        if (nc->_fn == kDelegateLen && nargs == 1 &&
                            (self._type == OT_ARRAY || self._type == OT_STRING)) {
                            SQInteger n =
                                self._type == OT_ARRAY ? _array(self)->_values.size() : _string(self)->_len;
                            stk[i.c + 1].null();
                            stk[i.a].setInt(n);
                            DISPATCH();
                        }
                        if (nc->_fn == kArrayAppend && nargs == 2 && self._type == OT_ARRAY) {
                            _array(self)->_values.push(stk[i.c + 2]);
                            stk[i.c + 1].null();
                            stk[i.c + 2].null();
                            stk[i.a].null();
                            DISPATCH();
                        }
                    }
                    bool susp;
                    ObjPtr f(fn);
                    if (!callNative(_nativeclosure(f), base, nargs, target, tmp, susp)) THROW();
                    REFRESH();
                    if (susp) {
                        // only the outermost execution of this thread may suspend
                        if (_nativeDepth > 1) {
                            raise("cannot suspend through native calls");
                            THROW();
                        }
                        _state = SQ_VMSTATE_SUSPENDED;
                        _suspendTarget = target;
                        _suspendEntry = entry;
                        ret = _suspendValue;
                        return kRunDone;
                    }
                    stk[i.a] = std::move(tmp);
                    continue;
                }
                if (fn._type == OT_CLASS) {
                    SQClass* c = _class(fn);
                    SQInstance* inst = SQInstance::create(_ss, c);
                    ObjPtr self(OT_INSTANCE, inst);
                    stk[i.c + 1] = self;
                    if (c->_constructor >= 0) {
                        ObjPtr ctor = c->_methods[c->_constructor >> 1].val;
                        if (ctor._type == OT_CLOSURE && !_closure(ctor)->proto()->_generator) {
                            stk[i.c] = ctor;  // keeps the constructor alive during the call
                            if (!startClosure(ctor, base, nargs, target, FF_RET_THIS)) THROW();
                            goto restart;
                        }
                        // The native call clears its stack window on return, which
                        // holds the new instance; keep it here and put it back.
                        ObjPtr self = stk[i.c + 1];
                        ObjPtr dummy;
                        // A native call clears its stack window on return, the
                        // instance slot included: keep our own reference.
                        if (!call(ctor, base, nargs, dummy, false)) THROW();
                        REFRESH();
                        stk[i.a] = std::move(self);
                        continue;
                    }
                    stk[i.a] = std::move(self);
                    continue;
                }
                // Errors go to this loop's exception path, which knows whether a
                // script 'try' catches them before the error handler hears of them.
                ObjPtr f(fn);
                if (!call(f, base, nargs, tmp, false)) THROW();
                REFRESH();
                stk[i.a] = std::move(tmp);
                continue;
            }
            CASE(OP_RETURN) {
                // Short path: a call the loop made (FF_PLAINRET) that pushed no
                // trap. With a debug hook or budget the hooked dispatch sends
                // returns to the full path below instead.
                if (SQ_LIKELY((ci->flags & (FF_PLAINRET | FF_TRAPS)) == FF_PLAINRET)) {
                    // Values move by field here, never as whole 16-byte structs:
                    // the result register was usually written just before, type
                    // and payload apart, and a wider read spanning both stores
                    // would wait for them to leave the store buffer.
                    SQObjectType rvType = OT_NULL;
                    SQObjectValue rvVal;
                    rvVal.raw = 0;
                    if (SQ_UNLIKELY(ci->flags & FF_RET_THIS)) {
                        rvType = stk[0]._type;  // a constructor returns the new instance
                        rvVal = stk[0]._unVal;
                        addRef(stk[0]);
                    } else if (SQ_LIKELY(i.a != 0xFF)) {
                        rvType = stk[i.a]._type;  // the register's reference moves into the result
                        rvVal = stk[i.a]._unVal;
                        stk[i.a]._type = OT_NULL;
                        stk[i.a]._unVal.raw = 0;
                    }
                    releaseFrame(stk, cl->_stacksize);
                    ObjPtr* const sd = _stack.d;  // once: the stores below may alias it
                    ObjPtr& dst = sd[ci->target];
                    _top = ci->top;
                    _frames.n--;
                    ci--;  // frames are contiguous and ci is the last one
                    const SQObjectType oldType = dst._type;
                    RefCounted* const oldRef = dst._unVal.pRefCounted;
                    dst._type = rvType;
                    dst._unVal = rvVal;
                    if (isRef(oldType) && --oldRef->_refs == 0) oldRef->release();
                    stk = sd + ci->base;
                    ip = ci->ip;
                    DISPATCH();
                }
            }
                [[fallthrough]];
            CASE(OP_YIELD) {
            returnFull:
                if (hook && i.op == OP_RETURN) {
                    SQFunctionProto* hp = cl->proto();
                    callDebugHook('r', hp, hp->lineAt(ip - 1 - hp->_code.d));
                    REFRESH();
                }
                ObjPtr rv;
                if (i.a != 0xFF) rv = stk[i.a];
                SQInteger fi = _frames.size() - 1;
                SQFunctionProto* p = cl->proto();
                const SQInteger fbase = ci->base, ftarget = ci->target, ftop = ci->top;
                const uint8_t fflags = ci->flags;
                if (i.op == OP_YIELD) {
                    if (!(fflags & FF_GENERATOR)) {
                        raise("internal error: yield outside a generator");
                        THROW();
                    }
                    SQGenerator* g = ci->gen;
                    for (SQInteger k = 0; k < p->_stacksize; k++) g->_stack[k] = _stack[fbase + k];
                    g->_pc = ip - p->_code.d;
                    g->_state = SQGenerator::eSuspended;
                } else {
                    if (fflags & FF_RET_THIS) rv = stk[0];
                    if (fflags & FF_GENERATOR) {
                        ci->gen->_state = SQGenerator::eDead;
                        ci->gen->_stack.clear();
                    }
                }
                while (_traps.size() > 0 && _traps.back().frame >= fi) _traps.pop();
                if (ci->nvargs) _vargs.resize(ci->vargsBase);
                {
                    ObjPtr* w = _stack.d + fbase;
                    for (SQInteger k = 0, n = p->_stacksize; k < n; k++)
                        if (w[k]._type != OT_NULL) w[k].null();
                }
                _frames.pop();
                _top = ftop;
                if (_frames.size() <= entry) {
                    ret = std::move(rv);
                    return kRunDone;
                }
                if (ftarget >= 0) _stack[ftarget] = std::move(rv);
                goto restart;
            }
            CASE(OP_CLOSURE) {
                SQFunctionProto* p = _funcproto(cl->proto()->_functions[i.b]);
                SQClosure* nc = make<SQClosure>(_ss, p);
                ObjPtr ncobj(OT_CLOSURE, nc);
                nc->_free.resize(p->_nfree);
                for (SQInteger k = 0; k < p->_nfree; k++) {
                    SQInteger src = p->_freeSrc[k];
                    if (src == kFreeFromThis) {
                        ci->ip = ip;
                        ObjPtr self(stk[0]);
                        if (!get(self, p->_freeNames[k], tmp, false, true)) THROW();
                        REFRESH();
                        nc->_free[k] = std::move(tmp);
                    } else
                        nc->_free[k] = (src & 1) ? cl->_free[src >> 1] : stk[src >> 1];
                }
                nc->_defaults.resize(i.d);
                for (SQInteger k = 0; k < i.d; k++) nc->_defaults[k] = stk[i.c + k];
                stk[i.a] = std::move(ncobj);
                continue;
            }
            CASE(OP_NEWTABLE)
            stk[i.a] = ObjPtr(OT_TABLE, make<SQTable>(_ss, SQInteger(i.b)));
            DISPATCH();
            CASE(OP_NEWARRAY) {
                SQArray* a = make<SQArray>(_ss, 0);
                a->_values.reserve(i.b);
                stk[i.a] = ObjPtr(OT_ARRAY, a);
                DISPATCH();
            }
            CASE(OP_APPEND)
            _array(stk[i.a])->_values.push(stk[i.c]);
            DISPATCH();
            CASE(OP_NEWCLASS) {
                SQClass* base = nullptr;
                if (i.c != 0xFF) {
                    if (stk[i.c]._type != OT_CLASS) {
                        raise("trying to inherit from a %s", typeName(stk[i.c]._type));
                        THROW();
                    }
                    base = _class(stk[i.c]);
                }
                SQClass* c = make<SQClass>(_ss, base);
                ObjPtr cobj(OT_CLASS, c);
                if (i.d != 0xFF) c->_attrs = stk[i.d];
                if (base && sqi::type(base->_metas[MT_INHERITED]) != OT_NULL) {
                    ObjPtr fn = base->_metas[MT_INHERITED];
                    SQInteger b = _top;
                    push(ObjPtr(OT_CLASS, base));
                    push(cobj);
                    ObjPtr r;
                    bool ok = call(fn, b, 2, r, false);
                    while (_top > b) pop();
                    if (!ok) THROW();
                    REFRESH();
                }
                stk[i.a] = std::move(cobj);
                continue;
            }
            CASE(OP_FOREACH) {
                {
                    const ObjPtr& o = stk[i.a];
                    const ObjPtr& it = stk[i.a + 1];
                    SQInteger idx = it._type == OT_INTEGER ? _integer(it) : 0;
                    // The new key and value are taken before any register lets go
                    // of its old value: a release could change the container.
                    if (o._type == OT_ARRAY && idx >= 0) {
                        const SQArray* a = _array(o);
                        if (idx >= a->_values.size()) {
                            ip += i.b;
                            DISPATCH();
                        }
                        stk[i.a + 3] = sqi::realValue(a->_values.d[idx]);
                        stk[i.a + 1].setInt(idx + 1);
                        stk[i.a + 2].setInt(idx);
                        DISPATCH();
                    }
                    if (o._type == OT_TABLE && idx >= 0) {
                        const SQTable* t = _table(o);
                        if (idx >= t->_nodes.size()) {
                            ip += i.b;
                            DISPATCH();
                        }
                        SQObject nk = t->_nodes.d[idx].key, nv = sqi::realValue(t->_nodes.d[idx].val);
                        addRef(nk);
                        addRef(nv);
                        SQObject ok = stk[i.a + 2], ov = stk[i.a + 3];
                        static_cast<SQObject&>(stk[i.a + 2]) = nk;
                        static_cast<SQObject&>(stk[i.a + 3]) = nv;
                        stk[i.a + 1].setInt(idx + 1);
                        decRef(ok);
                        decRef(ov);
                        DISPATCH();
                    }
                }
                ObjPtr cont(stk[i.a]), iter(stk[i.a + 1]);
                ObjPtr k, v, ni;
                bool done;
                if (!next(cont, iter, k, v, ni, done)) THROW();
                REFRESH();
                if (done) {
                    ip += i.b;
                    continue;
                }
                stk[i.a + 1] = std::move(ni);
                stk[i.a + 2] = std::move(k);
                stk[i.a + 3] = std::move(v);
                continue;
            }
            CASE(OP_RESUME) {
                ObjPtr g(stk[i.c]);
                if (g._type != OT_GENERATOR) {
                    raise("trying to resume a '%s',only genenerator can be resumed", typeName(g._type));
                    THROW();
                }
                if (!resumeGenerator(_generator(g), tmp)) THROW();
                REFRESH();
                stk[i.a] = std::move(tmp);
                continue;
            }
            CASE(OP_THROW)
            _lasterror = stk[i.a];
            THROW();
            CASE(OP_PUSHTRAP) {
                Trap t;
                t.frame = _frames.size() - 1;
                t.catchIp = ip + i.b;
                t.exReg = ci->base + i.a;
                t.top = _top;
                _traps.push(t);
                ci->flags |= FF_TRAPS;
                continue;
            }
            CASE(OP_POPTRAP)
            for (int k = 0; k < i.c && _traps.size() > 0; k++) _traps.pop();
            DISPATCH();
            ARITH_IMM(OP_ADDN, wrapAdd, fAdd)
            ARITH_IMM(OP_SUBN, wrapSub, fSub)
            ARITH_IMM(OP_MULN, wrapMul, fMul)
            ARITH_IMM(OP_DIVN, iDiv, fDiv)
            ARITH_IMM(OP_MODN, iMod, fMod)
            ARITH_ADDLIKE(OP_ADDK, K[i.b], wrapAdd, fAdd, arithSlowLit)
            ARITH_ADDLIKE(OP_SUBK, K[i.b], wrapSub, fSub, arithSlowLit)
            ARITH_ADDLIKE(OP_MULK, K[i.b], wrapMul, fMul, arithSlowLit)
            ARITH_DIVLIKE(OP_DIVK, K[i.b], iDiv, fDiv, arithSlowLit)
            ARITH_DIVLIKE(OP_MODK, K[i.b], iMod, fMod, arithSlowLit)
            CMP_JUMP_IMM(OP_JLTN, <)
            CMP_JUMP_IMM(OP_JLEN, <=)
            CMP_JUMP_IMM(OP_JGTN, >)
            CMP_JUMP_IMM(OP_JGEN, >=)
            CASE(OP_JEQN) {
                const ObjPtr& a = stk[i.d];
                bool eq =
                    a._type == OT_INTEGER ? _integer(a) == jumpImm(i) : equalObjects(a, intObj(jumpImm(i)));
                if (!eq) ip += i.b;
                DISPATCH();
            }
            CASE(OP_JNEN) {
                const ObjPtr& a = stk[i.d];
                bool eq =
                    a._type == OT_INTEGER ? _integer(a) == jumpImm(i) : equalObjects(a, intObj(jumpImm(i)));
                if (eq) ip += i.b;
                DISPATCH();
            }
            CMP_JUMP_LIT(OP_JLTK, <)
            CMP_JUMP_LIT(OP_JLEK, <=)
            CMP_JUMP_LIT(OP_JGTK, >)
            CMP_JUMP_LIT(OP_JGEK, >=)
            CASE(OP_JEQK) {
                if (!equalObjects(stk[i.d], K[jumpLit(i)])) ip += i.b;
                DISPATCH();
            }
            CASE(OP_JNEK) {
                if (equalObjects(stk[i.d], K[jumpLit(i)])) ip += i.b;
                DISPATCH();
            }
            CASE(OP_GETI) {
                const ObjPtr& o = stk[i.c];
                if (SQ_LIKELY(o._type == OT_ARRAY)) {
                    SQArray* a = _array(o);
                    if (SQ_LIKELY(SQUnsignedInteger(SQInteger(i.b)) < SQUnsignedInteger(a->_values.size()))) {
                        copyObj(stk[i.a], sqi::realValue(a->_values.d[i.b]));
                        DISPATCH();
                    }
                } else if (const SQObject* v = peekMember(_ss, o, intObj(i.b))) {
                    stk[i.a] = *v;
                    DISPATCH();
                }
                ci->ip = ip;
                ObjPtr self(o);
                if (!get(self, intObj(i.b), tmp, false, false)) THROW();
                REFRESH();
                stk[i.a] = std::move(tmp);
                continue;
            }
            CASE(OP_SETI) {
                const ObjPtr& o = stk[i.c];
                if (SQ_LIKELY(o._type == OT_ARRAY)) {
                    SQArray* a = _array(o);
                    if (SQ_LIKELY(SQUnsignedInteger(SQInteger(i.b)) < SQUnsignedInteger(a->_values.size()))) {
                        copyObj(a->_values.d[i.b], stk[i.d]);
                        DISPATCH();
                    }
                }
                ci->ip = ip;
                ObjPtr self(o), val(stk[i.d]);
                if (!set(self, intObj(i.b), val, false)) THROW();
                REFRESH();
                continue;
            }
            CASE(OP_GETX) {
                const ObjPtr& o = stk[i.c];
                const ObjPtr& x = stk[i.d];
                if (SQ_LIKELY(o._type == OT_ARRAY && x._type == OT_INTEGER)) {
                    SQArray* a = _array(o);
                    const SQUnsignedInteger idx = SQUnsignedInteger(wrapAdd(_integer(x), SQInteger(i.b >> 1)));
                    if (SQ_LIKELY(idx < SQUnsignedInteger(a->_values.size()))) {
                        copyObj(stk[i.a], sqi::realValue(a->_values.d[idx]));
                        DISPATCH();
                    }
                }
                ci->ip = ip;
                ObjPtr key;
                if (!offsetKey(stk[i.d], i.b, key)) THROW();
                REFRESH();
                ObjPtr self(stk[i.c]);
                if (!get(self, key, tmp, false, false)) THROW();
                REFRESH();
                stk[i.a] = std::move(tmp);
                continue;
            }
            CASE(OP_SETX) {
                const ObjPtr& o = stk[i.c];
                const ObjPtr& x = stk[i.d];
                if (SQ_LIKELY(o._type == OT_ARRAY && x._type == OT_INTEGER)) {
                    SQArray* a = _array(o);
                    const SQUnsignedInteger idx = SQUnsignedInteger(wrapAdd(_integer(x), SQInteger(i.b >> 1)));
                    if (SQ_LIKELY(idx < SQUnsignedInteger(a->_values.size()))) {
                        copyObj(a->_values.d[idx], stk[i.a]);
                        DISPATCH();
                    }
                }
                ci->ip = ip;
                ObjPtr key;
                if (!offsetKey(stk[i.d], i.b, key)) THROW();
                REFRESH();
                ObjPtr self(stk[i.c]), val(stk[i.a]);
                if (!set(self, key, val, false)) THROW();
                REFRESH();
                continue;
            }
#define CMP_JUMP_X(OPC, REL)                                                          \
    CASE(OPC) {                                                                       \
        const ObjPtr& a = stk[i.c];                                                   \
        const ObjPtr& x = stk[i.d];                                                   \
        if (SQ_LIKELY(a._type == OT_INTEGER && x._type == OT_INTEGER)) {              \
            if (!(_integer(a) REL wrapAdd(_integer(x), SQInteger(int8_t(i.a) >> 1)))) ip += i.b; \
            DISPATCH();                                                               \
        }                                                                             \
        goto cmpJumpSlowX;                                                            \
    }
            CMP_JUMP_X(OP_JLTX, <)
            CMP_JUMP_X(OP_JLEX, <=)
            CMP_JUMP_X(OP_JGTX, >)
            CMP_JUMP_X(OP_JGEX, >=)
#undef CMP_JUMP_X
#undef ARITH_ADDLIKE
#undef ARITH_DIVLIKE
#undef ARITH_IMM
#undef CMP_JUMP
#undef CMP_JUMP_IMM
#undef CMP_JUMP_ON
#undef CMP_JUMP_LIT
            // Slow paths shared by the arithmetic and compare handlers above;
            // reached only through their gotos.
        arithSlowReg : {
            ci->ip = ip;
            ObjPtr x(stk[i.c]), y(stk[i.d]);
            if (!arith(i.op, tmp, x, y)) THROW();
            REFRESH();
            stk[i.a] = std::move(tmp);
            continue;
        }
        arithSlowImm : {
            ci->ip = ip;
            ObjPtr x(stk[i.c]);
            if (!arith(i.op - OP_ADDN + OP_ADD, tmp, x, intObj(i.b))) THROW();
            REFRESH();
            stk[i.a] = std::move(tmp);
            continue;
        }
        arithSlowLit : {
            ci->ip = ip;
            ObjPtr x(stk[i.c]), y(K[i.b]);
            if (!arith(i.op - OP_ADDK + OP_ADD, tmp, x, y)) THROW();
            REFRESH();
            stk[i.a] = std::move(tmp);
            continue;
        }
        cmpJumpSlowReg : {
            ci->ip = ip;
            ObjPtr x(stk[i.c]), y(stk[i.d]);
            SQInteger r;
            if (!compare(x, y, r)) THROW();
            REFRESH();
            if (!relHolds(i.op - OP_JLT, r)) ip += i.b;
            continue;
        }
        cmpJumpSlowImm : {
            ci->ip = ip;
            ObjPtr x(stk[i.d]);
            SQInteger r;
            if (!compare(x, intObj(jumpImm(i)), r)) THROW();
            REFRESH();
            if (!relHolds(i.op - OP_JLTN, r)) ip += i.b;
            continue;
        }
        cmpJumpSlowX : {
            ci->ip = ip;
            ObjPtr y;
            if (!offsetKey(stk[i.d], int8_t(i.a), y)) THROW();
            REFRESH();
            ObjPtr x(stk[i.c]);
            SQInteger r;
            if (!compare(x, y, r)) THROW();
            REFRESH();
            if (!relHolds(i.op - OP_JLTX, r)) ip += i.b;
            continue;
        }
        cmpJumpSlowLit : {
            ci->ip = ip;
            ObjPtr x(stk[i.d]), y(K[jumpLit(i)]);
            SQInteger r;
            if (!compare(x, y, r)) THROW();
            REFRESH();
            if (!relHolds(i.op - OP_JLTK, r)) ip += i.b;
            continue;
        }
        default:
        L_INVALID:
            raise("invalid instruction");
            THROW();
        }
#if defined(__GNUC__)
        continue;
        S_OP_GETK:
        ci->ip = ip;
        goto L_OP_GETK;
        S_OP_GET:
        ci->ip = ip;
        goto L_OP_GET;
        S_OP_SET:
        ci->ip = ip;
        goto L_OP_SET;
        S_OP_SETK:
        ci->ip = ip;
        goto L_OP_SETK;
        S_OP_NEWSLOT:
        ci->ip = ip;
        goto L_OP_NEWSLOT;
        S_OP_NEWSLOTA:
        ci->ip = ip;
        goto L_OP_NEWSLOTA;
        S_OP_DELETE:
        ci->ip = ip;
        goto L_OP_DELETE;
        S_OP_SETTHIS:
        ci->ip = ip;
        goto L_OP_SETTHIS;
        S_OP_NEG:
        ci->ip = ip;
        goto L_OP_NEG;
        S_OP_TYPEOF:
        ci->ip = ip;
        goto L_OP_TYPEOF;
        S_OP_IN:
        ci->ip = ip;
        goto L_OP_IN;
        S_OP_CLONE:
        ci->ip = ip;
        goto L_OP_CLONE;
        S_OP_PREPCALLK:
        ci->ip = ip;
        goto L_OP_PREPCALLK;
        S_OP_PREPCALL:
        ci->ip = ip;
        goto L_OP_PREPCALL;
        S_OP_NEWCLASS:
        ci->ip = ip;
        goto L_OP_NEWCLASS;
        S_OP_FOREACH:
        ci->ip = ip;
        goto L_OP_FOREACH;
        S_OP_RESUME:
        ci->ip = ip;
        goto L_OP_RESUME;
#endif
    }
    exception : {
        _frames.d[_frames.n - 1].ip = ip;
        const SQInteger highTop = _top;
        bool caught = _traps.size() > 0 && _traps.back().frame >= entry;
        if ((!caught && _raiseError) || _ss->_notifyAll) notifyError();
        if (caught) {
            Trap t = _traps.back();
            _traps.pop();
            while (_frames.size() - 1 > t.frame) {
                CallFrame& f = _frames.back();
                if (f.flags & FF_GENERATOR) f.gen->_state = SQGenerator::eDead;
                if (f.nvargs) _vargs.resize(f.vargsBase);
                _top = f.top;
                _frames.pop();
            }
            _errorNotified = false;
            REFRESH();
            _stack[t.exReg] = _lasterror;
            _top = t.top;
            for (SQInteger k = _top; k < highTop; k++) _stack[k].null();
            ci->ip = t.catchIp;
            goto restart;
        }
        while (_frames.size() > entry) {
            CallFrame& f = _frames.back();
            if (f.flags & FF_GENERATOR) f.gen->_state = SQGenerator::eDead;
            if (f.nvargs) _vargs.resize(f.vargsBase);
            while (_traps.size() > 0 && _traps.back().frame >= _frames.size() - 1) _traps.pop();
            _top = f.top;
            _frames.pop();
        }
        for (SQInteger k = _top; k < highTop; k++) _stack[k].null();
        return kRunFailed;
    }
#undef i
#undef cl
#undef K
#undef REFRESH
#undef LOADFRAME
#undef THROW
#undef CASE
#undef DISPATCH
}

bool SQVM::execute(SQInteger entry, ObjPtr& ret) {
    for (;;) {
        const int r = hookActive() ? run<true>(entry, ret) : run<false>(entry, ret);
        if (r != kRunSwitch) return r == kRunDone;
    }
}
