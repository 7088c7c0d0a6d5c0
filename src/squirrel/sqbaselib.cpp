// Built-in functions of the root table and the default delegates of every type.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "squirrel/sqvm.h"

using sqi::ObjPtr;

namespace {

ObjPtr& arg(HSQUIRRELVM v, SQInteger i) { return v->at(i); }
SQInteger nargs(HSQUIRRELVM v) { return sq_gettop(v); }

SQInteger ret(HSQUIRRELVM v, const SQObject& o) {
    v->push(o);
    return 1;
}

// ------------------------------------------------------------ base library
SQInteger base_print(HSQUIRRELVM v) {
    ObjPtr s;
    if (!v->toString(arg(v, 2), s)) return SQ_ERROR;
    if (v->ss()->_print) v->ss()->_print(v, "%s", _string(s)->val());
    return 0;
}
SQInteger base_assert(HSQUIRRELVM v) {
    if (sqi::isFalse(arg(v, 2))) return sq_throwerror(v, "assertion failed");
    return 0;
}
SQInteger base_getroottable(HSQUIRRELVM v) { return ret(v, v->_roottable); }
SQInteger base_setroottable(HSQUIRRELVM v) {
    ObjPtr old = v->_roottable;
    if (arg(v, 2)._type != OT_TABLE) return sq_throwerror(v, "wrong type (table expected)");
    v->_roottable = arg(v, 2);
    if (v == v->ss()->_rootvm) v->ss()->_root = arg(v, 2);
    return ret(v, old);
}
SQInteger base_getconsttable(HSQUIRRELVM v) { return ret(v, v->ss()->_consts); }
SQInteger base_setconsttable(HSQUIRRELVM v) {
    ObjPtr old = v->ss()->_consts;
    if (arg(v, 2)._type != OT_TABLE) return sq_throwerror(v, "wrong type (table expected)");
    v->ss()->_consts = arg(v, 2);
    return ret(v, old);
}
SQInteger base_seterrorhandler(HSQUIRRELVM v) {
    v->_errorHandler = arg(v, 2);
    return 0;
}
SQInteger base_setdebughook(HSQUIRRELVM v) {
    v->_debugHook = arg(v, 2);
    return 0;
}
SQInteger base_enabledebuginfo(HSQUIRRELVM v) {
    v->ss()->_debugInfo = !sqi::isFalse(arg(v, 2));
    return 0;
}
SQInteger base_compilestring(HSQUIRRELVM v) {
    if (arg(v, 2)._type != OT_STRING) return sq_throwerror(v, "wrong type (string expected)");
    const char* name = "unnamedbuffer";
    if (nargs(v) > 2 && arg(v, 3)._type == OT_STRING) name = _string(arg(v, 3))->val();
    ObjPtr s = arg(v, 2);
    if (SQ_FAILED(sq_compilebuffer(v, _string(s)->val(), _string(s)->_len, name, SQFalse))) return SQ_ERROR;
    return 1;
}
SQInteger base_collectgarbage(HSQUIRRELVM v) { return ret(v, ObjPtr(v->ss()->collect())); }
SQInteger base_type(HSQUIRRELVM v) { return ret(v, v->ss()->str(sqi::typeName(arg(v, 2)._type))); }
SQInteger base_array(HSQUIRRELVM v) {
    ObjPtr& n = arg(v, 2);
    if (!(n._type & SQOBJECT_NUMERIC)) return sq_throwerror(v, "wrong type (integer expected)");
    SQInteger size = sqi::tointeger(n);
    if (size < 0 || size > (1 << 26)) return sq_throwerror(v, "invalid array size");
    SQArray* a = sqi::make<SQArray>(v->ss(), 0);
    ObjPtr aobj(OT_ARRAY, a);
    a->_values.resize(size, nargs(v) > 2 ? arg(v, 3) : ObjPtr());
    return ret(v, aobj);
}
SQInteger base_newthread(HSQUIRRELVM v) {
    ObjPtr fn = arg(v, 2);
    if (fn._type != OT_CLOSURE && fn._type != OT_NATIVECLOSURE)
        return sq_throwerror(v, "wrong type (function expected)");
    HSQUIRRELVM t = sq_newthread(v, 1024);
    sq_pushobject(t, fn);
    return 1;
}
SQInteger base_suspend(HSQUIRRELVM v) {
    v->_suspendValue = nargs(v) > 1 ? arg(v, 2) : ObjPtr();
    return sqi::kSuspendFlag;
}
SQInteger base_getstackinfos(HSQUIRRELVM v) {
    // Level 0 is this function itself, 1 its caller.
    SQInteger level = sqi::tointeger(arg(v, 2));
    SQStackInfos si;
    if (SQ_FAILED(sq_stackinfos(v, level, &si))) {
        sq_pushnull(v);
        return 1;
    }
    sqi::SharedState* ss = v->ss();
    SQTable* t = sqi::make<SQTable>(ss);
    ObjPtr tobj(OT_TABLE, t);
    t->newSlot(ss->str("func"), si.funcname ? ss->str(si.funcname) : ObjPtr());
    t->newSlot(ss->str("src"), si.source ? ss->str(si.source) : ObjPtr());
    t->newSlot(ss->str("line"), ObjPtr(si.line));
    SQTable* locals = sqi::make<SQTable>(ss);
    ObjPtr lobj(OT_TABLE, locals);
    for (SQUnsignedInteger i = 0;; i++) {
        const char* name = sq_getlocal(v, level, i);
        if (!name) break;
        locals->newSlot(ss->str(name), v->top());
        v->pop();
    }
    t->newSlot(ss->str("locals"), lobj);
    return ret(v, tobj);
}

// ------------------------------------------------------------ shared delegate members
SQInteger d_weakref(HSQUIRRELVM v) {
    sq_weakref(v, 1);
    return 1;
}
SQInteger d_tostring(HSQUIRRELVM v) {
    ObjPtr s;
    if (!v->toString(arg(v, 1), s)) return SQ_ERROR;
    return ret(v, s);
}
SQInteger d_len(HSQUIRRELVM v) { return ret(v, ObjPtr(sq_getsize(v, 1))); }

// ------------------------------------------------------------ numbers
SQInteger num_tofloat(HSQUIRRELVM v) {
    ObjPtr& o = arg(v, 1);
    return ret(v, ObjPtr(o._type == OT_BOOL ? SQFloat(_integer(o)) : sqi::tofloat(o)));
}
SQInteger num_tointeger(HSQUIRRELVM v) {
    ObjPtr& o = arg(v, 1);
    return ret(v, ObjPtr(o._type == OT_BOOL ? _integer(o) : sqi::tointeger(o)));
}
SQInteger num_tochar(HSQUIRRELVM v) {
    char c = char(sqi::tointeger(arg(v, 1)));
    return ret(v, v->ss()->str(&c, 1));
}

// ------------------------------------------------------------ strings
bool parseNumber(const char* s, ObjPtr& out) {
    char* end;
    while (*s == ' ' || *s == '\t') s++;
    if (!*s) return false;
    bool isFloat = false;
    for (const char* p = s; *p; p++)
        if (*p == '.' || *p == 'e' || *p == 'E') isFloat = true;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) isFloat = false;
    if (isFloat) {
        double d = strtod(s, &end);
        if (end == s) return false;
        out = ObjPtr(SQFloat(d));
    } else {
        long long i = strtoll(s, &end, 0);
        if (end == s) return false;
        out = ObjPtr(SQInteger(i));
    }
    return true;
}
SQInteger str_tointeger(HSQUIRRELVM v) {
    ObjPtr n;
    if (!parseNumber(_string(arg(v, 1))->val(), n)) return sq_throwerror(v, "cannot convert the string");
    return ret(v, ObjPtr(sqi::tointeger(n)));
}
SQInteger str_tofloat(HSQUIRRELVM v) {
    ObjPtr n;
    if (!parseNumber(_string(arg(v, 1))->val(), n)) return sq_throwerror(v, "cannot convert the string");
    return ret(v, ObjPtr(sqi::tofloat(n)));
}
bool sliceRange(HSQUIRRELVM v, SQInteger len, SQInteger& s, SQInteger& e) {
    s = 0;
    e = len;
    if (nargs(v) > 1) {
        if (!(arg(v, 2)._type & SQOBJECT_NUMERIC)) return false;
        s = sqi::tointeger(arg(v, 2));
    }
    if (nargs(v) > 2) {
        if (!(arg(v, 3)._type & SQOBJECT_NUMERIC)) return false;
        e = sqi::tointeger(arg(v, 3));
    }
    if (s < 0) s += len;
    if (e < 0) e += len;
    return s >= 0 && e <= len && s <= e;
}
SQInteger str_slice(HSQUIRRELVM v) {
    SQString* str = _string(arg(v, 1));
    SQInteger s, e;
    if (!sliceRange(v, str->_len, s, e)) return sq_throwerror(v, "wrong indexes");
    return ret(v, v->ss()->str(str->val() + s, e - s));
}
SQInteger str_find(HSQUIRRELVM v) {
    SQString* str = _string(arg(v, 1));
    if (arg(v, 2)._type != OT_STRING) return sq_throwerror(v, "wrong type (string expected)");
    SQString* sub = _string(arg(v, 2));
    SQInteger start = nargs(v) > 2 ? sqi::tointeger(arg(v, 3)) : 0;
    if (start < 0 || start > str->_len) return 0;
    for (SQInteger i = start; i + sub->_len <= str->_len; i++)
        if (memcmp(str->val() + i, sub->val(), sub->_len) == 0) return ret(v, ObjPtr(i));
    return 0;
}
SQInteger str_case(HSQUIRRELVM v, bool upper) {
    SQString* str = _string(arg(v, 1));
    sqi::Vec<char> b;
    b.resize(str->_len + 1);
    for (SQInteger i = 0; i < str->_len; i++) {
        char c = str->val()[i];
        if (upper && c >= 'a' && c <= 'z') c = char(c - 32);
        if (!upper && c >= 'A' && c <= 'Z') c = char(c + 32);
        b[i] = c;
    }
    return ret(v, v->ss()->str(b.d, str->_len));
}
SQInteger str_tolower(HSQUIRRELVM v) { return str_case(v, false); }
SQInteger str_toupper(HSQUIRRELVM v) { return str_case(v, true); }

// ------------------------------------------------------------ tables
SQInteger tbl_rawget(HSQUIRRELVM v) {
    ObjPtr out;
    if (!_table(arg(v, 1))->get(arg(v, 2), out)) return v->raiseIndex(arg(v, 2)), SQ_ERROR;
    return ret(v, out);
}
SQInteger tbl_rawset(HSQUIRRELVM v) {
    if (arg(v, 2)._type == OT_NULL) return sq_throwerror(v, "null cannot be used as index");
    _table(arg(v, 1))->newSlot(arg(v, 2), arg(v, 3));
    return 0;
}
SQInteger tbl_rawdelete(HSQUIRRELVM v) {
    ObjPtr out;
    SQTable* t = _table(arg(v, 1));
    if (t->get(arg(v, 2), out)) t->remove(arg(v, 2));
    return ret(v, out);
}
SQInteger tbl_rawin(HSQUIRRELVM v) {
    ObjPtr out;
    bool found = false;
    ObjPtr& self = arg(v, 1);
    if (self._type == OT_TABLE)
        found = _table(self)->find(arg(v, 2)) >= 0;
    else if (self._type == OT_CLASS)
        found = _class(self)->get(arg(v, 2), out);
    else if (self._type == OT_INSTANCE)
        found = _instance(self)->get(arg(v, 2), out);
    sq_pushbool(v, found ? SQTrue : SQFalse);
    return 1;
}
SQInteger tbl_clear(HSQUIRRELVM v) {
    sq_clear(v, 1);
    return 0;
}

// ------------------------------------------------------------ arrays
SQArray* arr(HSQUIRRELVM v) { return _array(arg(v, 1)); }
SQInteger arr_append(HSQUIRRELVM v) {
    arr(v)->_values.push(arg(v, 2));
    return 0;
}
SQInteger arr_extend(HSQUIRRELVM v) {
    if (arg(v, 2)._type != OT_ARRAY) return sq_throwerror(v, "wrong type (array expected)");
    ObjPtr other = arg(v, 2);
    SQInteger n = _array(other)->_values.size();
    for (SQInteger i = 0; i < n; i++) arr(v)->_values.push(_array(other)->_values[i]);
    return 0;
}
SQInteger arr_pop(HSQUIRRELVM v) {
    SQArray* a = arr(v);
    if (a->_values.size() == 0) return sq_throwerror(v, "empty array");
    ObjPtr r = a->_values.back();
    a->_values.pop();
    return ret(v, r);
}
SQInteger arr_top(HSQUIRRELVM v) {
    SQArray* a = arr(v);
    if (a->_values.size() == 0) return sq_throwerror(v, "empty array");
    return ret(v, a->_values.back());
}
SQInteger arr_insert(HSQUIRRELVM v) {
    SQArray* a = arr(v);
    SQInteger idx = sqi::tointeger(arg(v, 2));
    if (!(arg(v, 2)._type & SQOBJECT_NUMERIC) || idx < 0 || idx > a->_values.size())
        return sq_throwerror(v, "index out of range");
    a->_values.insert(idx, arg(v, 3));
    return 0;
}
SQInteger arr_remove(HSQUIRRELVM v) {
    SQArray* a = arr(v);
    SQInteger idx = sqi::tointeger(arg(v, 2));
    if (!(arg(v, 2)._type & SQOBJECT_NUMERIC) || idx < 0 || idx >= a->_values.size())
        return sq_throwerror(v, "index out of range");
    ObjPtr r = a->_values[idx];
    a->_values.erase(idx);
    return ret(v, r);
}
SQInteger arr_resize(HSQUIRRELVM v) {
    if (!(arg(v, 2)._type & SQOBJECT_NUMERIC)) return sq_throwerror(v, "size must be a number");
    SQInteger n = sqi::tointeger(arg(v, 2));
    if (n < 0 || n > (1 << 26)) return sq_throwerror(v, "resizing to an invalid size");
    ObjPtr fill = nargs(v) > 2 ? arg(v, 3) : ObjPtr();
    arr(v)->_values.resize(n, fill);
    return 0;
}
SQInteger arr_reverse(HSQUIRRELVM v) {
    SQArray* a = arr(v);
    for (SQInteger i = 0, j = a->_values.size() - 1; i < j; i++, j--) std::swap(a->_values[i], a->_values[j]);
    return 0;
}
SQInteger arr_slice(HSQUIRRELVM v) {
    SQArray* a = arr(v);
    SQInteger s, e;
    if (!sliceRange(v, a->_values.size(), s, e)) return sq_throwerror(v, "wrong indexes");
    SQArray* r = sqi::make<SQArray>(v->ss(), 0);
    ObjPtr robj(OT_ARRAY, r);
    for (SQInteger i = s; i < e; i++) r->_values.push(a->_values[i]);
    return ret(v, robj);
}
bool sortCompare(HSQUIRRELVM v, const ObjPtr& fn, const SQObject& a, const SQObject& b, SQInteger& res) {
    if (fn._type == OT_NULL) return v->compare(a, b, res);
    SQInteger base = v->_top;
    v->push(v->_roottable);
    v->push(a);
    v->push(b);
    ObjPtr r;
    bool ok = v->call(fn, base, 3, r, true);
    while (v->_top > base) v->pop();
    if (!ok) return false;
    if (r._type != OT_INTEGER) return v->raise("compare func failed");
    res = _integer(r);
    return true;
}
SQInteger arr_sort(HSQUIRRELVM v) {
    ObjPtr self = arg(v, 1);
    ObjPtr fn = nargs(v) > 1 ? arg(v, 2) : ObjPtr();
    // merge sort over a private copy: a comparator changing the array cannot break the sort
    sqi::Vec<ObjPtr> a = _array(self)->_values;
    sqi::Vec<ObjPtr> tmp;
    SQInteger n = a.size();
    tmp.resize(n);
    for (SQInteger width = 1; width < n; width *= 2) {
        for (SQInteger lo = 0; lo < n; lo += 2 * width) {
            SQInteger mid = lo + width < n ? lo + width : n;
            SQInteger hi = lo + 2 * width < n ? lo + 2 * width : n;
            SQInteger i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                SQInteger r;
                if (!sortCompare(v, fn, a[j], a[i], r)) return SQ_ERROR;
                tmp[k++] = r < 0 ? a[j++] : a[i++];
            }
            while (i < mid) tmp[k++] = a[i++];
            while (j < hi) tmp[k++] = a[j++];
        }
        std::swap(a.d, tmp.d);
    }
    SQArray* dst = _array(self);
    if (dst->_values.size() == n)
        for (SQInteger i = 0; i < n; i++) dst->_values[i] = a[i];
    return 0;
}
SQInteger arr_clear(HSQUIRRELVM v) {
    arr(v)->_values.clear();
    return 0;
}

// ------------------------------------------------------------ functions
SQInteger fn_call(HSQUIRRELVM v) {
    SQInteger n = nargs(v);
    if (n < 2) return sq_throwerror(v, "wrong number of parameters");
    ObjPtr r;
    SQInteger base = v->stackBase();
    if (!v->call(arg(v, 1), base + 1, n - 1, r, true)) return SQ_ERROR;
    return ret(v, r);
}
SQInteger fn_pcall(HSQUIRRELVM v) {
    SQInteger n = nargs(v);
    if (n < 2) return sq_throwerror(v, "wrong number of parameters");
    ObjPtr r;
    SQInteger base = v->stackBase();
    if (!v->call(arg(v, 1), base + 1, n - 1, r, false)) return SQ_ERROR;
    return ret(v, r);
}
SQInteger fn_acallImpl(HSQUIRRELVM v, bool raise) {
    if (arg(v, 2)._type != OT_ARRAY) return sq_throwerror(v, "wrong type (array expected)");
    ObjPtr a = arg(v, 2);
    SQInteger n = _array(a)->_values.size();
    if (n < 1) return sq_throwerror(v, "wrong number of parameters");
    SQInteger base = v->_top;
    for (SQInteger i = 0; i < n; i++) v->push(_array(a)->_values[i]);
    ObjPtr r;
    bool ok = v->call(arg(v, 1), base, n, r, raise);
    while (v->_top > base) v->pop();
    if (!ok) return SQ_ERROR;
    return ret(v, r);
}
SQInteger fn_acall(HSQUIRRELVM v) { return fn_acallImpl(v, true); }
SQInteger fn_pacall(HSQUIRRELVM v) { return fn_acallImpl(v, false); }
SQInteger fn_bindenv(HSQUIRRELVM v) {
    if (SQ_FAILED(sq_bindenv(v, 1))) return SQ_ERROR;
    return 1;
}
SQInteger fn_getinfos(HSQUIRRELVM v) {
    sqi::SharedState* ss = v->ss();
    SQTable* t = sqi::make<SQTable>(ss);
    ObjPtr tobj(OT_TABLE, t);
    ObjPtr& f = arg(v, 1);
    if (f._type == OT_CLOSURE) {
        SQFunctionProto* p = _closure(f)->proto();
        t->newSlot(ss->str("native"), ObjPtr(false));
        t->newSlot(ss->str("name"), p->_name);
        t->newSlot(ss->str("src"), p->_source);
        SQArray* params = sqi::make<SQArray>(ss, 0);
        ObjPtr pobj(OT_ARRAY, params);
        params->_values.push(ss->str("this"));
        for (SQInteger i = 0; i < p->_paramNames.size(); i++) params->_values.push(p->_paramNames[i]);
        if (p->_varargs) params->_values.push(ss->str("..."));
        t->newSlot(ss->str("parameters"), pobj);
        t->newSlot(ss->str("varargs"), ObjPtr(p->_varargs));
        SQArray* defs = sqi::make<SQArray>(ss, 0);
        ObjPtr dobj(OT_ARRAY, defs);
        defs->_values = _closure(f)->_defaults;
        t->newSlot(ss->str("defparams"), dobj);
    } else {
        SQNativeClosure* nc = _nativeclosure(f);
        t->newSlot(ss->str("native"), ObjPtr(true));
        t->newSlot(ss->str("name"), nc->_name);
        t->newSlot(ss->str("paramscheck"), ObjPtr(nc->_nparamscheck));
        SQArray* tm = sqi::make<SQArray>(ss, 0);
        ObjPtr tmobj(OT_ARRAY, tm);
        for (SQInteger i = 0; i < nc->_typecheck.size(); i++) tm->_values.push(ObjPtr(nc->_typecheck[i]));
        t->newSlot(ss->str("typecheck"), tmobj);
    }
    return ret(v, tobj);
}

// ------------------------------------------------------------ generators and threads
SQInteger gen_getstatus(HSQUIRRELVM v) {
    SQGenerator* g = _generator(arg(v, 1));
    const char* s = g->_state == SQGenerator::eRunning     ? "running"
                    : g->_state == SQGenerator::eSuspended ? "suspended"
                                                           : "dead";
    return ret(v, v->ss()->str(s));
}
// After a call or wakeup of thread t from v: a thread that did not suspend
// again is idle with an empty stack; its error or result goes to v.
SQInteger threadRunEnded(HSQUIRRELVM v, HSQUIRRELVM t, bool ok, const ObjPtr& r) {
    if (t->_state != SQ_VMSTATE_SUSPENDED) {
        t->_state = SQ_VMSTATE_IDLE;
        while (t->_top > 1) t->pop();
    }
    if (!ok) {
        v->_lasterror = t->_lasterror;
        return SQ_ERROR;
    }
    return ret(v, r);
}
SQInteger thread_call(HSQUIRRELVM v) {
    ObjPtr tobj = arg(v, 1);
    HSQUIRRELVM t = _thread(tobj);
    if (t->_state != SQ_VMSTATE_IDLE) return sq_throwerror(v, "wrong status");
    if (t->_top < 1) return sq_throwerror(v, "the thread has no function");
    ObjPtr fn = t->_stack[0];
    SQInteger n = nargs(v);
    while (t->_top > 1) t->pop();
    t->push(t->_roottable);
    for (SQInteger i = 2; i <= n; i++) t->push(arg(v, i));
    t->_state = SQ_VMSTATE_RUNNING;
    ObjPtr r;
    bool ok = t->call(fn, 1, n, r, true);
    return threadRunEnded(v, t, ok, r);
}
SQInteger thread_wakeup(HSQUIRRELVM v) {
    ObjPtr tobj = arg(v, 1);
    HSQUIRRELVM t = _thread(tobj);
    if (t->_state != SQ_VMSTATE_SUSPENDED) {
        if (t->_state == SQ_VMSTATE_IDLE) return sq_throwerror(v, "cannot wakeup a idle thread");
        return sq_throwerror(v, "cannot wakeup a running thread");
    }
    ObjPtr val = nargs(v) > 1 ? arg(v, 2) : ObjPtr();
    ObjPtr r;
    bool ok = t->wakeup(val, r);
    return threadRunEnded(v, t, ok, r);
}
SQInteger thread_getstatus(HSQUIRRELVM v) {
    HSQUIRRELVM t = _thread(arg(v, 1));
    const char* s = t->_state == SQ_VMSTATE_IDLE      ? "idle"
                    : t->_state == SQ_VMSTATE_RUNNING ? "running"
                                                      : "suspended";
    return ret(v, v->ss()->str(s));
}

// ------------------------------------------------------------ classes, instances, weak references
SQInteger class_instance(HSQUIRRELVM v) {
    if (SQ_FAILED(sq_createinstance(v, 1))) return SQ_ERROR;
    return 1;
}
SQInteger class_getattributes(HSQUIRRELVM v) {
    if (SQ_FAILED(sq_getattributes(v, 1))) return SQ_ERROR;
    return 1;
}
SQInteger class_setattributes(HSQUIRRELVM v) {
    if (SQ_FAILED(sq_setattributes(v, 1))) return SQ_ERROR;
    return 1;
}
SQInteger inst_getclass(HSQUIRRELVM v) {
    if (SQ_FAILED(sq_getclass(v, 1))) return SQ_ERROR;
    return 1;
}
SQInteger weak_ref(HSQUIRRELVM v) {
    if (SQ_FAILED(sq_getweakrefval(v, 1))) return SQ_ERROR;
    return 1;
}

void reg(HSQUIRRELVM v, SQTable* t, const char* name, SQFUNCTION f, SQInteger nparams, const char* mask) {
    sqi::SharedState* ss = v->ss();
    SQNativeClosure* nc = sqi::make<SQNativeClosure>(ss, f);
    ObjPtr nobj(OT_NATIVECLOSURE, nc);
    nc->_name = ss->str(name);
    v->push(nobj);
    sq_setparamscheck(v, nparams, mask);
    v->pop();
    t->newSlot(ss->str(name), nobj);
}

ObjPtr newDeleg(HSQUIRRELVM v, std::initializer_list<SQRegFunction> fns) {
    SQTable* t = sqi::make<SQTable>(v->ss());
    ObjPtr tobj(OT_TABLE, t);
    for (const SQRegFunction& f : fns) reg(v, t, f.name, f.f, f.nparamscheck, f.typemask);
    t->spreadKeys();
    return tobj;
}

}  // namespace

namespace sqi {
const SQFUNCTION kDelegateLen = d_len;
const SQFUNCTION kArrayAppend = arr_append;

void registerBaseLib(SQVM* v) {
    SQTable* root = _table(v->_roottable);
    reg(v, root, "seterrorhandler", base_seterrorhandler, 2, nullptr);
    reg(v, root, "setdebughook", base_setdebughook, 2, nullptr);
    reg(v, root, "enabledebuginfo", base_enabledebuginfo, 2, nullptr);
    reg(v, root, "getstackinfos", base_getstackinfos, 2, ".n");
    reg(v, root, "getroottable", base_getroottable, 1, nullptr);
    reg(v, root, "setroottable", base_setroottable, 2, nullptr);
    reg(v, root, "getconsttable", base_getconsttable, 1, nullptr);
    reg(v, root, "setconsttable", base_setconsttable, 2, nullptr);
    reg(v, root, "assert", base_assert, 2, nullptr);
    reg(v, root, "print", base_print, 2, nullptr);
    reg(v, root, "compilestring", base_compilestring, -2, ".ss");
    reg(v, root, "newthread", base_newthread, 2, ".c");
    reg(v, root, "suspend", base_suspend, -1, nullptr);
    reg(v, root, "array", base_array, -2, ".n");
    reg(v, root, "type", base_type, 2, nullptr);
    reg(v, root, "collectgarbage", base_collectgarbage, 1, nullptr);
    root->newSlot(v->ss()->str("_version_"), v->ss()->str(SQUIRREL_VERSION));
    root->newSlot(v->ss()->str("_charsize_"), ObjPtr(SQInteger(sizeof(SQChar))));
    root->newSlot(v->ss()->str("_intsize_"), ObjPtr(SQInteger(sizeof(SQInteger))));
    root->newSlot(v->ss()->str("_floatsize_"), ObjPtr(SQInteger(sizeof(SQFloat))));
}

void initDefaultDelegates(SharedState* ss, SQVM* v) {
    ss->_numberDeleg = newDeleg(v, {{"tofloat", num_tofloat, 1, nullptr},
                                    {"tointeger", num_tointeger, 1, nullptr},
                                    {"tostring", d_tostring, 1, nullptr},
                                    {"tochar", num_tochar, 1, ".n"},
                                    {"weakref", d_weakref, 1, nullptr}});
    ss->_stringDeleg = newDeleg(v, {{"len", d_len, 1, "s"},
                                    {"tointeger", str_tointeger, 1, "s"},
                                    {"tofloat", str_tofloat, 1, "s"},
                                    {"tostring", d_tostring, 1, nullptr},
                                    {"slice", str_slice, -1, "snn"},
                                    {"find", str_find, -2, "ssn"},
                                    {"tolower", str_tolower, 1, "s"},
                                    {"toupper", str_toupper, 1, "s"},
                                    {"weakref", d_weakref, 1, nullptr}});
    ss->_tableDeleg = newDeleg(v, {{"len", d_len, 1, "t"},
                                   {"rawget", tbl_rawget, 2, "t"},
                                   {"rawset", tbl_rawset, 3, "t"},
                                   {"rawdelete", tbl_rawdelete, 2, "t"},
                                   {"rawin", tbl_rawin, 2, "t"},
                                   {"weakref", d_weakref, 1, nullptr},
                                   {"tostring", d_tostring, 1, nullptr},
                                   {"clear", tbl_clear, 1, "t"}});
    ss->_arrayDeleg = newDeleg(v, {{"len", d_len, 1, "a"},
                                   {"append", arr_append, 2, "a"},
                                   {"push", arr_append, 2, "a"},
                                   {"extend", arr_extend, 2, "aa"},
                                   {"pop", arr_pop, 1, "a"},
                                   {"top", arr_top, 1, "a"},
                                   {"insert", arr_insert, 3, "an"},
                                   {"remove", arr_remove, 2, "an"},
                                   {"resize", arr_resize, -2, "an"},
                                   {"sort", arr_sort, -1, "ac"},
                                   {"reverse", arr_reverse, 1, "a"},
                                   {"slice", arr_slice, -1, "ann"},
                                   {"weakref", d_weakref, 1, nullptr},
                                   {"tostring", d_tostring, 1, nullptr},
                                   {"clear", arr_clear, 1, "a"}});
    ss->_closureDeleg = newDeleg(v, {{"call", fn_call, -1, "c"},
                                     {"pcall", fn_pcall, -1, "c"},
                                     {"acall", fn_acall, 2, "ca"},
                                     {"pacall", fn_pacall, 2, "ca"},
                                     {"weakref", d_weakref, 1, nullptr},
                                     {"tostring", d_tostring, 1, nullptr},
                                     {"bindenv", fn_bindenv, 2, "cx|y|t"},
                                     {"getinfos", fn_getinfos, 1, "c"}});
    ss->_generatorDeleg = newDeleg(v, {{"getstatus", gen_getstatus, 1, "g"},
                                       {"weakref", d_weakref, 1, nullptr},
                                       {"tostring", d_tostring, 1, nullptr}});
    ss->_threadDeleg = newDeleg(v, {{"call", thread_call, -1, "v"},
                                    {"wakeup", thread_wakeup, -1, "v"},
                                    {"getstatus", thread_getstatus, 1, "v"},
                                    {"weakref", d_weakref, 1, nullptr},
                                    {"tostring", d_tostring, 1, nullptr}});
    ss->_classDeleg = newDeleg(v, {{"getattributes", class_getattributes, 2, "y."},
                                   {"setattributes", class_setattributes, 3, "y.."},
                                   {"rawin", tbl_rawin, 2, "y"},
                                   {"weakref", d_weakref, 1, nullptr},
                                   {"tostring", d_tostring, 1, nullptr},
                                   {"instance", class_instance, 1, "y"}});
    ss->_instanceDeleg = newDeleg(v, {{"getclass", inst_getclass, 1, "x"},
                                      {"rawin", tbl_rawin, 2, "x"},
                                      {"weakref", d_weakref, 1, nullptr},
                                      {"tostring", d_tostring, 1, nullptr}});
    ss->_weakrefDeleg = newDeleg(v, {{"ref", weak_ref, 1, "r"},
                                     {"weakref", d_weakref, 1, nullptr},
                                     {"tostring", d_tostring, 1, nullptr}});
}

}  // namespace sqi
