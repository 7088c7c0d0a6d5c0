// The public C API over the virtual machine.
#include <cstdio>

#include "squirrel/sqvm.h"

using sqi::ObjPtr;

namespace {
const char* const kMetaNames[sqi::MT_LAST] = {
    "_add",   "_sub", "_mul",  "_div",    "_unm",     "_modulo",  "_set",      "_get",       "_typeof",
    "_nexti", "_cmp", "_call", "_cloned", "_newslot", "_delslot", "_tostring", "_newmember", "_inherited"};

ObjPtr& stk(HSQUIRRELVM v, SQInteger idx) { return v->at(idx); }

SQRESULT typeError(HSQUIRRELVM v, const char* expected) {
    v->raise("wrong argument type, expected '%s'", expected);
    return SQ_ERROR;
}

SQInteger parseTypeMask(const char* s, sqi::Vec<SQInteger>& out) {
    SQInteger mask = 0;
    for (;;) {
        char c = *s++;
        SQInteger t = 0;
        switch (c) {
            case 'o':
                t = _RT_NULL;
                break;
            case 'i':
                t = _RT_INTEGER;
                break;
            case 'f':
                t = _RT_FLOAT;
                break;
            case 'n':
                t = _RT_INTEGER | _RT_FLOAT;
                break;
            case 's':
                t = _RT_STRING;
                break;
            case 't':
                t = _RT_TABLE;
                break;
            case 'a':
                t = _RT_ARRAY;
                break;
            case 'u':
                t = _RT_USERDATA;
                break;
            case 'c':
                t = _RT_CLOSURE | _RT_NATIVECLOSURE;
                break;
            case 'g':
                t = _RT_GENERATOR;
                break;
            case 'p':
                t = _RT_USERPOINTER;
                break;
            case 'v':
                t = _RT_THREAD;
                break;
            case 'x':
                t = _RT_INSTANCE;
                break;
            case 'y':
                t = _RT_CLASS;
                break;
            case 'b':
                t = _RT_BOOL;
                break;
            case 'r':
                t = _RT_WEAKREF;
                break;
            case '.':
                t = -1;
                break;
            case ' ':
                continue;
            case 0:
                if (mask) out.push(mask);
                return 1;
            default:
                return -1;
        }
        if (t == -1) {
            if (mask) return -1;
            out.push(-1);
            mask = 0;
            continue;
        }
        mask |= t;
        if (*s == '|') {
            s++;
            if (*s == 0) return -1;
            continue;
        }
        out.push(mask);
        mask = 0;
    }
}

SQInteger bufReader(SQUserPointer up) {
    auto* b = static_cast<std::pair<const SQChar*, SQInteger>*>(up);
    if (b->second <= 0) return 0;
    b->second--;
    return (unsigned char)*b->first++;
}
}  // namespace

// ---------------------------------------------------------------- vm
HSQUIRRELVM sq_open(SQInteger initialstacksize) {
    sqi::SharedState* ss = sqi::make<sqi::SharedState>();
    SQVM* v = sqi::make<SQVM>(ss, initialstacksize);
    v->_refs++;
    ss->_rootvm = v;
    for (int i = 0; i < sqi::MT_LAST; i++) ss->_metaNames[i] = ss->str(kMetaNames[i]);
    ss->_constructorName = ss->str("constructor");
    ss->_root = ObjPtr(OT_TABLE, sqi::make<SQTable>(ss));
    ss->_registry = ObjPtr(OT_TABLE, sqi::make<SQTable>(ss));
    ss->_consts = ObjPtr(OT_TABLE, sqi::make<SQTable>(ss));
    ss->_refs = sqi::make<SQTable>(ss);
    ss->_refs->_refs++;
    v->_roottable = ss->_root;
    sqi::initDefaultDelegates(ss, v);
    sqi::registerBaseLib(v);
    return v;
}

HSQUIRRELVM sq_newthread(HSQUIRRELVM friendvm, SQInteger initialstacksize) {
    sqi::SharedState* ss = friendvm->ss();
    SQVM* t = sqi::make<SQVM>(ss, initialstacksize);
    ObjPtr tobj(OT_THREAD, t);
    t->_roottable = friendvm->_roottable;
    t->_errorHandler = friendvm->_errorHandler;
    t->_debugHook = friendvm->_debugHook;
    t->_foreignptr = friendvm->_foreignptr;
    friendvm->push(tobj);
    return t;
}

void sq_close(HSQUIRRELVM v) {
    sqi::SharedState* ss = v->ss();
    v = ss->_rootvm;
    ss->_closing = true;
    sqi::Vec<sqi::Collectable*> all;
    for (sqi::Collectable* r = ss->_gcchain; r; r = r->_gcnext) all.push(r);
    for (SQInteger i = 0; i < all.size(); i++) all[i]->_refs++;
    for (SQInteger i = 0; i < all.size(); i++) all[i]->finalize();
    ss->_root.null();
    ss->_registry.null();
    ss->_consts.null();
    ObjPtr* delegs[] = {&ss->_tableDeleg,    &ss->_arrayDeleg,     &ss->_stringDeleg, &ss->_numberDeleg,
                        &ss->_closureDeleg,  &ss->_generatorDeleg, &ss->_threadDeleg, &ss->_classDeleg,
                        &ss->_instanceDeleg, &ss->_weakrefDeleg};
    for (ObjPtr* d : delegs) d->null();
    SQTable* refs = ss->_refs;
    ss->_refs = nullptr;
    if (--refs->_refs == 0) refs->release();
    ss->_rootvm = nullptr;
    if (--v->_refs == 0) v->release();
    for (SQInteger i = 0; i < all.size(); i++)
        if (--all[i]->_refs == 0) all[i]->release();
    for (int i = 0; i < sqi::MT_LAST; i++) ss->_metaNames[i].null();
    ss->_constructorName.null();
    ss->_scratch.~Vec();
    new (&ss->_scratch) sqi::Vec<char>();
    sqi::destroy(ss);
}

void sq_seterrorhandler(HSQUIRRELVM v) {
    v->_errorHandler = v->top();
    v->pop();
}
void sq_setforeignptr(HSQUIRRELVM v, SQUserPointer p) { v->_foreignptr = p; }
SQUserPointer sq_getforeignptr(HSQUIRRELVM v) { return v->_foreignptr; }
void sq_setprintfunc(HSQUIRRELVM v, SQPRINTFUNCTION f) { v->ss()->_print = f; }
SQPRINTFUNCTION sq_getprintfunc(HSQUIRRELVM v) { return v->ss()->_print; }
SQRESULT sq_suspendvm(HSQUIRRELVM v) {
    v->_suspendValue.null();
    return sqi::kSuspendFlag;
}
SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool resumedret, SQBool retval, SQBool raiseerror) {
    ObjPtr val;
    if (resumedret && v->_top > 0) {
        val = v->top();
        v->pop();
    }
    if (v->_state != SQ_VMSTATE_SUSPENDED)
        return v->raise("cannot resume a vm that is not running any code"), SQ_ERROR;
    bool saved = v->_raiseError;
    v->_raiseError = raiseerror != 0;
    ObjPtr r;
    bool ok = v->wakeup(val, r);
    v->_raiseError = saved;
    if (!ok) return SQ_ERROR;
    if (retval) v->push(r);
    return SQ_OK;
}
SQInteger sq_getvmstate(HSQUIRRELVM v) { return v->_state; }

// ---------------------------------------------------------------- compiler
SQRESULT sq_compile(HSQUIRRELVM v, SQLEXREADFUNC read, SQUserPointer p, const SQChar* sourcename,
                    SQBool raiseerror) {
    ObjPtr cl;
    if (!sqi::compile(v, read, p, sourcename, raiseerror != 0, cl)) return SQ_ERROR;
    v->push(cl);
    return SQ_OK;
}
SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size, const SQChar* sourcename,
                          SQBool raiseerror) {
    std::pair<const SQChar*, SQInteger> b(s, size < 0 ? 0 : size);
    return sq_compile(v, bufReader, &b, sourcename, raiseerror);
}
void sq_enabledebuginfo(HSQUIRRELVM v, SQBool enable) { v->ss()->_debugInfo = enable != 0; }
void sq_notifyallexceptions(HSQUIRRELVM v, SQBool enable) { v->ss()->_notifyAll = enable != 0; }
void sq_setcompilererrorhandler(HSQUIRRELVM v, SQCOMPILERERROR f) { v->ss()->_compilerErrorHandler = f; }

// ---------------------------------------------------------------- stack
void sq_push(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = stk(v, idx);
    v->push(o);
}
void sq_pop(HSQUIRRELVM v, SQInteger n) {
    SQInteger base = v->stackBase();
    while (n-- > 0 && v->_top > base) v->pop();
}
void sq_poptop(HSQUIRRELVM v) { sq_pop(v, 1); }
void sq_remove(HSQUIRRELVM v, SQInteger idx) {
    SQInteger i = idx > 0 ? v->stackBase() + idx - 1 : v->_top + idx;
    if (i < v->stackBase() || i >= v->_top) return;
    for (SQInteger k = i; k < v->_top - 1; k++) v->_stack[k] = std::move(v->_stack[k + 1]);
    v->pop();
}
SQInteger sq_gettop(HSQUIRRELVM v) { return v->_top - v->stackBase(); }
void sq_settop(HSQUIRRELVM v, SQInteger newtop) {
    SQInteger target = v->stackBase() + (newtop < 0 ? 0 : newtop);
    if (!v->growStack(target + 1)) return;
    while (v->_top > target) v->pop();
    while (v->_top < target) v->push(ObjPtr());
}
void sq_reservestack(HSQUIRRELVM v, SQInteger nsize) { v->growStack(v->_top + nsize); }
SQInteger sq_cmp(HSQUIRRELVM v) {
    SQInteger r = 0;
    ObjPtr a = stk(v, -1), b = stk(v, -2);
    if (!v->compare(a, b, r)) return 0;
    return r;
}
void sq_move(HSQUIRRELVM dest, HSQUIRRELVM src, SQInteger idx) {
    ObjPtr o = stk(src, idx);
    dest->push(o);
}

// ---------------------------------------------------------------- object creation
SQUserPointer sq_newuserdata(HSQUIRRELVM v, SQUnsignedInteger size) {
    SQUserData* u = sqi::make<SQUserData>(v->ss(), SQInteger(size));
    v->push(ObjPtr(OT_USERDATA, u));
    return u->_data;
}
void sq_newtable(HSQUIRRELVM v) { v->push(ObjPtr(OT_TABLE, sqi::make<SQTable>(v->ss()))); }
void sq_newarray(HSQUIRRELVM v, SQInteger size) {
    v->push(ObjPtr(OT_ARRAY, sqi::make<SQArray>(v->ss(), size < 0 ? 0 : size)));
}
void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQUnsignedInteger nfreevars) {
    SQNativeClosure* nc = sqi::make<SQNativeClosure>(v->ss(), func);
    ObjPtr nobj(OT_NATIVECLOSURE, nc);
    SQInteger n = SQInteger(nfreevars);
    if (n > sq_gettop(v)) n = sq_gettop(v);
    nc->_free.resize(n);
    for (SQInteger i = 0; i < n; i++) nc->_free[i] = v->_stack[v->_top - n + i];
    v->pop(n);
    v->push(nobj);
}
SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck, const SQChar* typemask) {
    ObjPtr& o = stk(v, -1);
    if (o._type != OT_NATIVECLOSURE) return v->raise("native closure expected"), SQ_ERROR;
    SQNativeClosure* nc = _nativeclosure(o);
    nc->_nparamscheck = nparamscheck;
    nc->_typecheck.clear();
    if (typemask) {
        if (parseTypeMask(typemask, nc->_typecheck) < 0) {
            nc->_typecheck.clear();
            return v->raise("invalid typemask"), SQ_ERROR;
        }
    }
    if (nparamscheck == SQ_MATCHTYPEMASKSTRING) nc->_nparamscheck = nc->_typecheck.size();
    return SQ_OK;
}
SQRESULT sq_bindenv(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = stk(v, idx);
    ObjPtr env = stk(v, -1);
    if (o._type != OT_CLOSURE && o._type != OT_NATIVECLOSURE) return typeError(v, "closure");
    if (env._type != OT_TABLE && env._type != OT_CLASS && env._type != OT_INSTANCE)
        return v->raise("invalid environment"), SQ_ERROR;
    ObjPtr w(OT_WEAKREF, sqi::getWeakRef(v->ss(), env));
    ObjPtr result;
    if (o._type == OT_CLOSURE) {
        SQClosure* src = _closure(o);
        SQClosure* c = sqi::newClosure(v->ss(), src->proto());
        result = ObjPtr(OT_CLOSURE, c);
        c->_free = src->_free;
        c->_defaults = src->_defaults;
        c->_base = src->_base;
        c->_env = w;
        c->_callShape = SQClosure::callShape(-1, c->_stacksize);
    } else {
        SQNativeClosure* src = _nativeclosure(o);
        SQNativeClosure* c = sqi::make<SQNativeClosure>(v->ss(), src->_fn);
        result = ObjPtr(OT_NATIVECLOSURE, c);
        c->_free = src->_free;
        c->_name = src->_name;
        c->_nparamscheck = src->_nparamscheck;
        c->_typecheck = src->_typecheck;
        c->_env = w;
    }
    v->pop();
    v->push(result);
    return SQ_OK;
}
void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len) {
    if (!s) {
        v->push(ObjPtr());
        return;
    }
    v->push(v->ss()->str(s, len < 0 ? SQInteger(strlen(s)) : len));
}
void sq_pushfloat(HSQUIRRELVM v, SQFloat f) { v->push(ObjPtr(f)); }
void sq_pushinteger(HSQUIRRELVM v, SQInteger n) { v->push(ObjPtr(n)); }
void sq_pushbool(HSQUIRRELVM v, SQBool b) { v->push(ObjPtr(b != 0)); }
void sq_pushuserpointer(HSQUIRRELVM v, SQUserPointer p) { v->push(ObjPtr::userPointer(p)); }
void sq_pushnull(HSQUIRRELVM v) { v->push(ObjPtr()); }
SQObjectType sq_gettype(HSQUIRRELVM v, SQInteger idx) { return stk(v, idx)._type; }
SQInteger sq_getsize(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr& o = stk(v, idx);
    switch (o._type) {
        case OT_STRING:
            return _string(o)->_len;
        case OT_TABLE:
            return _table(o)->count();
        case OT_ARRAY:
            return _array(o)->_values.size();
        case OT_USERDATA:
            return _userdata(o)->_size;
        case OT_INSTANCE:
            return _instance(o)->_class ? _instance(o)->_class->_udsize : 0;
        case OT_CLASS:
            return _class(o)->_udsize;
        default:
            return v->raise("wrong type"), SQ_ERROR;
    }
}
SQRESULT sq_getbase(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr& o = stk(v, idx);
    if (o._type != OT_CLASS) return typeError(v, "class");
    if (_class(o)->_base)
        v->push(ObjPtr(OT_CLASS, _class(o)->_base));
    else
        v->push(ObjPtr());
    return SQ_OK;
}
SQBool sq_instanceof(HSQUIRRELVM v) {
    ObjPtr& inst = stk(v, -2);
    ObjPtr& cls = stk(v, -1);
    if (inst._type != OT_INSTANCE || cls._type != OT_CLASS) return SQFalse;
    return _instance(inst)->instanceOf(_class(cls)) ? SQTrue : SQFalse;
}
void sq_tostring(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = stk(v, idx);
    ObjPtr s;
    if (!v->toString(o, s)) s = sqi::toStringRaw(v->ss(), o);
    v->push(s);
}
void sq_tobool(HSQUIRRELVM v, SQInteger idx, SQBool* b) { *b = sqi::isFalse(stk(v, idx)) ? SQFalse : SQTrue; }
SQRESULT sq_getstring(HSQUIRRELVM v, SQInteger idx, const SQChar** c) {
    ObjPtr& o = stk(v, idx);
    if (o._type != OT_STRING) return typeError(v, "string");
    *c = _string(o)->val();
    return SQ_OK;
}
SQRESULT sq_getinteger(HSQUIRRELVM v, SQInteger idx, SQInteger* i) {
    ObjPtr& o = stk(v, idx);
    if (o._type == OT_INTEGER || o._type == OT_FLOAT) {
        *i = sqi::tointeger(o);
        return SQ_OK;
    }
    if (o._type == OT_BOOL) {
        *i = _integer(o);
        return SQ_OK;
    }
    return SQ_ERROR;
}
SQRESULT sq_getfloat(HSQUIRRELVM v, SQInteger idx, SQFloat* f) {
    ObjPtr& o = stk(v, idx);
    if (o._type == OT_INTEGER || o._type == OT_FLOAT) {
        *f = sqi::tofloat(o);
        return SQ_OK;
    }
    return SQ_ERROR;
}
SQRESULT sq_getbool(HSQUIRRELVM v, SQInteger idx, SQBool* b) {
    ObjPtr& o = stk(v, idx);
    if (o._type != OT_BOOL) return SQ_ERROR;
    *b = _integer(o) ? SQTrue : SQFalse;
    return SQ_OK;
}
SQRESULT sq_getthread(HSQUIRRELVM v, SQInteger idx, HSQUIRRELVM* thread) {
    ObjPtr& o = stk(v, idx);
    if (o._type != OT_THREAD) return typeError(v, "thread");
    *thread = _thread(o);
    return SQ_OK;
}
SQRESULT sq_getuserpointer(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p) {
    ObjPtr& o = stk(v, idx);
    if (o._type != OT_USERPOINTER) return typeError(v, "userpointer");
    *p = o._unVal.pUserPointer;
    return SQ_OK;
}
SQRESULT sq_getuserdata(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer* typetag) {
    ObjPtr& o = stk(v, idx);
    if (o._type != OT_USERDATA) return typeError(v, "userdata");
    *p = _userdata(o)->_data;
    if (typetag) *typetag = _userdata(o)->_typetag;
    return SQ_OK;
}
SQRESULT sq_settypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag) {
    ObjPtr& o = stk(v, idx);
    if (o._type == OT_USERDATA)
        _userdata(o)->_typetag = typetag;
    else if (o._type == OT_CLASS)
        _class(o)->_typetag = typetag;
    else
        return v->raise("invalid object type"), SQ_ERROR;
    return SQ_OK;
}
SQRESULT sq_getobjtypetag(HSQOBJECT* o, SQUserPointer* typetag) {
    switch (o->_type) {
        case OT_INSTANCE:
            *typetag = _instance(*o)->_class ? _instance(*o)->_class->_typetag : nullptr;
            return SQ_OK;
        case OT_USERDATA:
            *typetag = _userdata(*o)->_typetag;
            return SQ_OK;
        case OT_CLASS:
            *typetag = _class(*o)->_typetag;
            return SQ_OK;
        default:
            return SQ_ERROR;
    }
}
SQRESULT sq_gettypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer* typetag) {
    ObjPtr& o = stk(v, idx);
    if (SQ_FAILED(sq_getobjtypetag(&o, typetag))) return v->raise("invalid object type"), SQ_ERROR;
    return SQ_OK;
}
void sq_setreleasehook(HSQUIRRELVM v, SQInteger idx, SQRELEASEHOOK hook) {
    ObjPtr& o = stk(v, idx);
    if (o._type == OT_USERDATA) _userdata(o)->_hook = hook;
    if (o._type == OT_INSTANCE) _instance(o)->_hook = hook;
    if (o._type == OT_CLASS) _class(o)->_hook = hook;
}
SQChar* sq_getscratchpad(HSQUIRRELVM v, SQInteger minsize) {
    sqi::Vec<char>& s = v->ss()->_scratch;
    if (minsize < 1) minsize = 1;
    if (s.size() < minsize) s.resize(minsize + minsize / 2);
    return s.d;
}
SQRESULT sq_getclosureinfo(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger* nparams,
                           SQUnsignedInteger* nfreevars) {
    ObjPtr& o = stk(v, idx);
    if (o._type == OT_CLOSURE) {
        *nparams = SQUnsignedInteger(_closure(o)->proto()->_nparams);
        *nfreevars = SQUnsignedInteger(_closure(o)->_free.size());
        return SQ_OK;
    }
    if (o._type == OT_NATIVECLOSURE) {
        *nparams = SQUnsignedInteger(_nativeclosure(o)->_nparamscheck);
        *nfreevars = SQUnsignedInteger(_nativeclosure(o)->_free.size());
        return SQ_OK;
    }
    return typeError(v, "closure");
}
SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name) {
    ObjPtr& o = stk(v, idx);
    if (o._type != OT_NATIVECLOSURE) return typeError(v, "nativeclosure");
    _nativeclosure(o)->_name = v->ss()->str(name);
    return SQ_OK;
}
SQRESULT sq_setinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer p) {
    ObjPtr& o = stk(v, idx);
    if (o._type != OT_INSTANCE) return typeError(v, "instance");
    _instance(o)->_up = p;
    return SQ_OK;
}
SQRESULT sq_getinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer typetag) {
    ObjPtr& o = stk(v, idx);
    if (o._type != OT_INSTANCE) return typeError(v, "instance");
    SQInstance* in = _instance(o);
    if (typetag) {
        bool ok = false;
        for (SQClass* c = in->_class; c; c = c->_base)
            if (c->_typetag == typetag) {
                ok = true;
                break;
            }
        if (!ok) return v->raise("invalid type tag"), SQ_ERROR;
    }
    *p = in->_up;
    return SQ_OK;
}
SQRESULT sq_setclassudsize(HSQUIRRELVM v, SQInteger idx, SQInteger udsize) {
    ObjPtr& o = stk(v, idx);
    if (o._type != OT_CLASS) return typeError(v, "class");
    if (_class(o)->_locked) return v->raise("the class is locked"), SQ_ERROR;
    if (udsize < 0 || udsize > (1 << 24)) return v->raise("invalid size"), SQ_ERROR;
    _class(o)->_udsize = udsize;
    return SQ_OK;
}
SQRESULT sq_newclass(HSQUIRRELVM v, SQBool hasbase) {
    SQClass* base = nullptr;
    ObjPtr b;
    if (hasbase) {
        b = stk(v, -1);
        if (b._type != OT_CLASS) return typeError(v, "class");
        base = _class(b);
        v->pop();
    }
    v->push(ObjPtr(OT_CLASS, sqi::make<SQClass>(v->ss(), base)));
    return SQ_OK;
}
SQRESULT sq_createinstance(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr& o = stk(v, idx);
    if (o._type != OT_CLASS) return typeError(v, "class");
    v->push(ObjPtr(OT_INSTANCE, SQInstance::create(v->ss(), _class(o))));
    return SQ_OK;
}
static SQRESULT memberAttrs(HSQUIRRELVM v, SQClass* c, const SQObject& key, ObjPtr** slot) {
    if (key._type == OT_NULL) {
        *slot = &c->_attrs;
        return SQ_OK;
    }
    ObjPtr idx;
    if (!c->_members->get(key, idx)) return v->raise("wrong index"), SQ_ERROR;
    SQInteger n = _integer(idx);
    *slot = (n & 1) ? &c->_methods[n >> 1].attrs : &c->_defaults[n >> 1].attrs;
    return SQ_OK;
}
SQRESULT sq_setattributes(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = stk(v, idx);
    if (o._type != OT_CLASS) return typeError(v, "class");
    ObjPtr key = stk(v, -2), val = stk(v, -1);
    ObjPtr* slot;
    if (SQ_FAILED(memberAttrs(v, _class(o), key, &slot))) return SQ_ERROR;
    ObjPtr old = *slot;
    *slot = val;
    v->pop(2);
    v->push(old);
    return SQ_OK;
}
SQRESULT sq_getattributes(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = stk(v, idx);
    if (o._type != OT_CLASS) return typeError(v, "class");
    ObjPtr key = stk(v, -1);
    ObjPtr* slot;
    if (SQ_FAILED(memberAttrs(v, _class(o), key, &slot))) return SQ_ERROR;
    ObjPtr r = *slot;
    v->pop();
    v->push(r);
    return SQ_OK;
}
SQRESULT sq_getclass(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr& o = stk(v, idx);
    if (o._type != OT_INSTANCE) return typeError(v, "instance");
    if (!_instance(o)->_class) return v->raise("dead instance"), SQ_ERROR;
    v->push(ObjPtr(OT_CLASS, _instance(o)->_class));
    return SQ_OK;
}
void sq_weakref(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = stk(v, idx);
    if (sqi::isRef(o._type))
        v->push(ObjPtr(OT_WEAKREF, sqi::getWeakRef(v->ss(), o)));
    else
        v->push(o);
}
SQRESULT sq_getdefaultdelegate(HSQUIRRELVM v, SQObjectType t) {
    sqi::SharedState* ss = v->ss();
    switch (t) {
        case OT_TABLE:
            v->push(ss->_tableDeleg);
            break;
        case OT_ARRAY:
            v->push(ss->_arrayDeleg);
            break;
        case OT_STRING:
            v->push(ss->_stringDeleg);
            break;
        case OT_INTEGER:
        case OT_FLOAT:
        case OT_BOOL:
            v->push(ss->_numberDeleg);
            break;
        case OT_CLOSURE:
        case OT_NATIVECLOSURE:
            v->push(ss->_closureDeleg);
            break;
        case OT_GENERATOR:
            v->push(ss->_generatorDeleg);
            break;
        case OT_THREAD:
            v->push(ss->_threadDeleg);
            break;
        case OT_CLASS:
            v->push(ss->_classDeleg);
            break;
        case OT_INSTANCE:
            v->push(ss->_instanceDeleg);
            break;
        case OT_WEAKREF:
            v->push(ss->_weakrefDeleg);
            break;
        default:
            return v->raise("the type doesn't have a default delegate"), SQ_ERROR;
    }
    return SQ_OK;
}

// ---------------------------------------------------------------- object manipulation
void sq_pushroottable(HSQUIRRELVM v) { v->push(v->_roottable); }
void sq_pushregistrytable(HSQUIRRELVM v) { v->push(v->ss()->_registry); }
void sq_pushconsttable(HSQUIRRELVM v) { v->push(v->ss()->_consts); }
SQRESULT sq_setroottable(HSQUIRRELVM v) {
    ObjPtr o = stk(v, -1);
    if (o._type != OT_TABLE && o._type != OT_NULL) return v->raise("invalid type"), SQ_ERROR;
    v->_roottable = o;
    if (v == v->ss()->_rootvm) v->ss()->_root = o;
    v->pop();
    return SQ_OK;
}
SQRESULT sq_setconsttable(HSQUIRRELVM v) {
    ObjPtr o = stk(v, -1);
    if (o._type != OT_TABLE) return v->raise("invalid type, expected table"), SQ_ERROR;
    v->ss()->_consts = o;
    v->pop();
    return SQ_OK;
}
SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) {
    if (sq_gettop(v) < 3) return v->raise("not enough params in the stack"), SQ_ERROR;
    ObjPtr self = stk(v, idx), key = stk(v, -2), val = stk(v, -1);
    bool ok = v->newSlot(self, key, val, bstatic != 0);
    v->pop(2);
    return ok ? SQ_OK : SQ_ERROR;
}
SQRESULT sq_deleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
    ObjPtr self = stk(v, idx), key = stk(v, -1);
    ObjPtr out;
    bool ok = v->deleteSlot(self, key, out);
    v->pop();
    if (!ok) return SQ_ERROR;
    if (pushval) v->push(out);
    return SQ_OK;
}
SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr self = stk(v, idx), key = stk(v, -2), val = stk(v, -1);
    bool ok = v->set(self, key, val, false);
    v->pop(2);
    return ok ? SQ_OK : SQ_ERROR;
}
SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr self = stk(v, idx), key = stk(v, -1);
    ObjPtr out;
    bool ok = v->get(self, key, out, false, false);
    v->pop();
    if (!ok) return SQ_ERROR;
    v->push(out);
    return SQ_OK;
}
SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr self = stk(v, idx), key = stk(v, -1);
    ObjPtr out;
    bool ok = false;
    switch (self._type) {
        case OT_TABLE:
            ok = _table(self)->get(key, out);
            break;
        case OT_CLASS:
            ok = _class(self)->get(key, out);
            break;
        case OT_INSTANCE:
            ok = _instance(self)->get(key, out);
            break;
        case OT_ARRAY:
            ok = v->get(self, key, out, true, false);
            break;
        default:
            v->pop();
            return v->raise("rawget works only on array/table/instance and class"), SQ_ERROR;
    }
    v->pop();
    if (!ok) return v->raiseIndex(key), SQ_ERROR;
    v->push(out);
    return SQ_OK;
}
SQRESULT sq_rawset(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr self = stk(v, idx), key = stk(v, -2), val = stk(v, -1);
    v->pop(2);
    if (key._type == OT_NULL) return v->raise("null key"), SQ_ERROR;
    switch (self._type) {
        case OT_TABLE:
            _table(self)->newSlot(key, val);
            return SQ_OK;
        case OT_CLASS:
            return v->newSlot(self, key, val, false) ? SQ_OK : SQ_ERROR;
        case OT_INSTANCE:
            if (_instance(self)->set(key, val)) return SQ_OK;
            return v->raiseIndex(key), SQ_ERROR;
        case OT_ARRAY:
            return v->set(self, key, val, false) ? SQ_OK : SQ_ERROR;
        default:
            return v->raise("rawset works only on array/table/class and instance"), SQ_ERROR;
    }
}
SQRESULT sq_rawdeleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
    ObjPtr self = stk(v, idx), key = stk(v, -1);
    v->pop();
    if (self._type != OT_TABLE) return typeError(v, "table");
    ObjPtr out;
    _table(self)->get(key, out);
    _table(self)->remove(key);
    if (pushval) v->push(out);
    return SQ_OK;
}
SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr a = stk(v, idx);
    if (a._type != OT_ARRAY) return typeError(v, "array");
    _array(a)->_values.push(stk(v, -1));
    v->pop();
    return SQ_OK;
}
SQRESULT sq_arraypop(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
    ObjPtr a = stk(v, idx);
    if (a._type != OT_ARRAY) return typeError(v, "array");
    if (_array(a)->_values.size() == 0) return v->raise("empty array"), SQ_ERROR;
    ObjPtr r = _array(a)->_values.back();
    _array(a)->_values.pop();
    if (pushval) v->push(r);
    return SQ_OK;
}
SQRESULT sq_arrayresize(HSQUIRRELVM v, SQInteger idx, SQInteger newsize) {
    ObjPtr a = stk(v, idx);
    if (a._type != OT_ARRAY) return typeError(v, "array");
    if (newsize < 0) return v->raise("negative size"), SQ_ERROR;
    _array(a)->_values.resize(newsize);
    return SQ_OK;
}
SQRESULT sq_arrayreverse(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr a = stk(v, idx);
    if (a._type != OT_ARRAY) return typeError(v, "array");
    sqi::Vec<ObjPtr>& vals = _array(a)->_values;
    for (SQInteger i = 0, j = vals.size() - 1; i < j; i++, j--) std::swap(vals[i], vals[j]);
    return SQ_OK;
}
SQRESULT sq_arrayremove(HSQUIRRELVM v, SQInteger idx, SQInteger itemidx) {
    ObjPtr a = stk(v, idx);
    if (a._type != OT_ARRAY) return typeError(v, "array");
    if (itemidx < 0 || itemidx >= _array(a)->_values.size()) return v->raise("index out of range"), SQ_ERROR;
    _array(a)->_values.erase(itemidx);
    return SQ_OK;
}
SQRESULT sq_arrayinsert(HSQUIRRELVM v, SQInteger idx, SQInteger destpos) {
    ObjPtr a = stk(v, idx);
    if (a._type != OT_ARRAY) return typeError(v, "array");
    if (destpos < 0 || destpos > _array(a)->_values.size()) return v->raise("index out of range"), SQ_ERROR;
    _array(a)->_values.insert(destpos, stk(v, -1));
    v->pop();
    return SQ_OK;
}
SQRESULT sq_setdelegate(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr self = stk(v, idx), d = stk(v, -1);
    if (self._type != OT_TABLE && self._type != OT_USERDATA) return typeError(v, "table");
    if (d._type != OT_TABLE && d._type != OT_NULL) return typeError(v, "table");
    if (d._type == OT_TABLE)
        for (SQTable* k = _table(d); k; k = k->_delegate)
            if (static_cast<SQDelegable*>(k) == static_cast<SQDelegable*>(self._unVal.pDelegable))
                return v->raise("delegate cycle"), SQ_ERROR;
    static_cast<SQDelegable*>(self._unVal.pDelegable)->setDelegate(d._type == OT_TABLE ? _table(d) : nullptr);
    v->pop();
    return SQ_OK;
}
SQRESULT sq_getdelegate(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr self = stk(v, idx);
    if (self._type != OT_TABLE && self._type != OT_USERDATA) return typeError(v, "table");
    SQTable* d = static_cast<SQDelegable*>(self._unVal.pDelegable)->_delegate;
    v->push(d ? ObjPtr(OT_TABLE, d) : ObjPtr());
    return SQ_OK;
}
SQRESULT sq_clone(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = stk(v, idx), out;
    if (!v->clone(o, out)) return SQ_ERROR;
    v->push(out);
    return SQ_OK;
}
SQRESULT sq_setfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval) {
    ObjPtr o = stk(v, idx), val = stk(v, -1);
    sqi::Vec<ObjPtr>* fv = nullptr;
    if (o._type == OT_CLOSURE) fv = &_closure(o)->_free;
    if (o._type == OT_NATIVECLOSURE) fv = &_nativeclosure(o)->_free;
    if (!fv) return typeError(v, "closure");
    if (SQInteger(nval) >= fv->size()) return v->raise("invalid free var index"), SQ_ERROR;
    (*fv)[nval] = val;
    v->pop();
    return SQ_OK;
}
SQRESULT sq_next(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = stk(v, idx), iter = stk(v, -1);
    ObjPtr k, val, ni;
    bool done;
    if (o._type == OT_GENERATOR) return v->raise("cannot iterate a generator"), SQ_ERROR;
    if (!v->next(o, iter, k, val, ni, done)) return SQ_ERROR;
    if (done) return SQ_ERROR;
    stk(v, -1) = ni;
    v->push(k);
    v->push(val);
    return SQ_OK;
}
SQRESULT sq_getweakrefval(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr& o = stk(v, idx);
    if (o._type != OT_WEAKREF) return typeError(v, "weakref");
    v->push(ObjPtr(_weakref(o)->_obj));
    return SQ_OK;
}
SQRESULT sq_clear(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = stk(v, idx);
    if (o._type == OT_TABLE)
        _table(o)->clear();
    else if (o._type == OT_ARRAY)
        _array(o)->_values.clear();
    else
        return v->raise("clear only works on table and array"), SQ_ERROR;
    return SQ_OK;
}

// ---------------------------------------------------------------- calls
SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror) {
    if (params < 0 || params >= sq_gettop(v)) return v->raise("wrong number of parameters"), SQ_ERROR;
    SQInteger base = v->_top - params;
    ObjPtr fn = v->_stack[base - 1];
    ObjPtr r;
    bool ok = v->call(fn, base, params, r, raiseerror != 0);
    while (v->_top > base) v->pop();
    if (!ok) return SQ_ERROR;
    if (retval) v->push(r);
    return SQ_OK;
}
SQRESULT sq_resume(HSQUIRRELVM v, SQBool retval, SQBool raiseerror) {
    ObjPtr g = stk(v, -1);
    if (g._type != OT_GENERATOR) return v->raise("only generators can be resumed"), SQ_ERROR;
    ObjPtr r;
    if (!v->resumeGenerator(_generator(g), r)) {
        if (raiseerror) v->notifyError();
        return SQ_ERROR;
    }
    if (retval) v->push(r);
    return SQ_OK;
}
static sqi::CallFrame* frameAt(HSQUIRRELVM v, SQInteger level) {
    SQInteger i = v->_frames.size() - 1 - level;
    if (level < 0 || i < 0) return nullptr;
    return &v->_frames[i];
}
const SQChar* sq_getlocal(HSQUIRRELVM v, SQUnsignedInteger level, SQUnsignedInteger idx) {
    sqi::CallFrame* f = frameAt(v, SQInteger(level));
    if (!f || f->closure._type != OT_CLOSURE) return nullptr;
    SQFunctionProto* p = _closure(f->closure)->proto();
    SQInteger pc = f->ip - p->_code.d - 1;
    SQUnsignedInteger n = 0;
    for (SQInteger i = p->_locals.size() - 1; i >= 0; i--) {
        const sqi::LocalInfo& li = p->_locals[i];
        if (li.startpc <= pc && pc <= li.endpc) {
            if (_string(li.name)->val()[0] == '@') continue;
            if (n++ == idx) {
                v->push(v->_stack[f->base + li.reg]);
                return _string(li.name)->val();
            }
        }
    }
    return nullptr;
}
const SQChar* sq_getfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval) {
    ObjPtr o = stk(v, idx);
    if (o._type == OT_CLOSURE) {
        SQClosure* c = _closure(o);
        if (SQInteger(nval) >= c->_free.size()) return nullptr;
        v->push(c->_free[nval]);
        return _string(c->proto()->_freeNames[nval])->val();
    }
    if (o._type == OT_NATIVECLOSURE) {
        SQNativeClosure* c = _nativeclosure(o);
        if (SQInteger(nval) >= c->_free.size()) return nullptr;
        v->push(c->_free[nval]);
        return "@NATIVE";
    }
    return nullptr;
}
SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err) {
    v->_lasterror = v->ss()->str(err ? err : "");
    return SQ_ERROR;
}
void sq_reseterror(HSQUIRRELVM v) { v->_lasterror.null(); }
void sq_getlasterror(HSQUIRRELVM v) { v->push(v->_lasterror); }

// ---------------------------------------------------------------- raw objects
SQRESULT sq_getstackobj(HSQUIRRELVM v, SQInteger idx, HSQOBJECT* po) {
    *po = stk(v, idx);
    return SQ_OK;
}
void sq_pushobject(HSQUIRRELVM v, HSQOBJECT obj) { v->push(obj); }
void sq_addref(HSQUIRRELVM v, HSQOBJECT* po) {
    if (!sqi::isRef(po->_type)) return;
    SQTable* refs = v->ss()->_refs;
    if (!refs) return;
    ObjPtr n;
    refs->get(*po, n);
    refs->newSlot(*po, ObjPtr(SQInteger(n._type == OT_INTEGER ? _integer(n) + 1 : 1)));
}
SQBool sq_release(HSQUIRRELVM v, HSQOBJECT* po) {
    if (!sqi::isRef(po->_type)) return SQTrue;
    SQTable* refs = v->ss()->_refs;
    if (!refs) return SQTrue;
    ObjPtr n;
    if (!refs->get(*po, n)) return SQTrue;
    if (_integer(n) <= 1) {
        refs->remove(*po);
        return SQTrue;
    }
    refs->newSlot(*po, ObjPtr(_integer(n) - 1));
    return SQFalse;
}
void sq_resetobject(HSQOBJECT* po) {
    po->_type = OT_NULL;
    po->_unVal.raw = 0;
}
const SQChar* sq_objtostring(HSQOBJECT* o) { return o->_type == OT_STRING ? _string(*o)->val() : nullptr; }
SQBool sq_objtobool(HSQOBJECT* o) { return sqi::isFalse(*o) ? SQFalse : SQTrue; }
SQInteger sq_objtointeger(HSQOBJECT* o) {
    if (o->_type == OT_INTEGER || o->_type == OT_FLOAT) return sqi::tointeger(*o);
    if (o->_type == OT_BOOL) return _integer(*o);
    return 0;
}
SQFloat sq_objtofloat(HSQOBJECT* o) {
    if (o->_type == OT_INTEGER || o->_type == OT_FLOAT) return sqi::tofloat(*o);
    return 0;
}

// ---------------------------------------------------------------- gc and debug
SQInteger sq_collectgarbage(HSQUIRRELVM v) { return v->ss()->collect(); }

SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si) {
    sqi::CallFrame* f = frameAt(v, level);
    if (!f) return SQ_ERROR;
    if (f->closure._type == OT_CLOSURE) {
        SQFunctionProto* p = _closure(f->closure)->proto();
        si->funcname = type(p->_name) == OT_STRING ? _string(p->_name)->val() : "unknown";
        si->source = type(p->_source) == OT_STRING ? _string(p->_source)->val() : "unknown";
        si->line = p->lineAt(f->ip - p->_code.d - 1);
    } else {
        SQNativeClosure* nc = _nativeclosure(f->closure);
        si->funcname = type(nc->_name) == OT_STRING ? _string(nc->_name)->val() : "unknown";
        si->source = "NATIVE";
        si->line = -1;
    }
    return SQ_OK;
}
SQRESULT sq_getfunctioninfo(HSQUIRRELVM v, SQInteger level, SQFunctionInfo* fi) {
    sqi::CallFrame* f = frameAt(v, level);
    if (!f || f->closure._type != OT_CLOSURE) return v->raise("the object is not a closure"), SQ_ERROR;
    SQFunctionProto* p = _closure(f->closure)->proto();
    fi->funcid = p;
    fi->name = type(p->_name) == OT_STRING ? _string(p->_name)->val() : "unknown";
    fi->source = type(p->_source) == OT_STRING ? _string(p->_source)->val() : "unknown";
    return SQ_OK;
}
void sq_setdebughook(HSQUIRRELVM v) {
    v->_debugHook = v->top();
    v->pop();
}
void sq_setinstructionbudget(HSQUIRRELVM v, SQInteger instructions) {
    v->_budgetOn = instructions >= 0;
    v->_budgetLeft = instructions >= 0 ? instructions : 0;
}
