// Compiled-closure streams: the tag 0xFAFA followed by our own layout of the
// function prototypes. The reader treats the stream as outside input and checks
// every count, index and jump before the machine may run the code.
#include "squirrel/sqvm.h"

using sqi::kNoReg;
using sqi::ObjPtr;

namespace {

constexpr uint16_t kStreamTag = SQ_BYTECODE_STREAM_TAG;
constexpr uint32_t kFormatMagic = 0x52435153;  // "SQCR"
// Version 2 adds the default parameter values of the written closure after its
// prototype; version 1 streams are read as long as the closure has none.
constexpr uint32_t kFormatVersion = 2;
constexpr SQInteger kMaxCount = 1 << 24;
constexpr SQInteger kMaxStringLen = 1 << 26;
constexpr int kMaxDepth = 200;

enum LiteralTag : uint8_t { LT_NULL, LT_INTEGER, LT_FLOAT, LT_STRING, LT_BOOL };

struct Writer {
    HSQUIRRELVM v;
    SQWRITEFUNC w;
    SQUserPointer up;
    bool ok = true;
    void bytes(const void* p, SQInteger n) {
        if (!ok || n == 0) return;
        if (w(up, const_cast<void*>(p), n) != n) ok = false;
    }
    void u8(uint8_t x) { bytes(&x, 1); }
    void i64(SQInteger x) { bytes(&x, 8); }
    void u32(uint32_t x) { bytes(&x, 4); }
    void obj(const SQObject& o) {
        switch (o._type) {
            case OT_NULL:
                u8(LT_NULL);
                break;
            case OT_INTEGER:
                u8(LT_INTEGER);
                i64(_integer(o));
                break;
            case OT_FLOAT:
                u8(LT_FLOAT);
                bytes(&o._unVal.fFloat, 4);
                break;
            case OT_BOOL:
                u8(LT_BOOL);
                u8(_integer(o) ? 1 : 0);
                break;
            case OT_STRING:
                u8(LT_STRING);
                i64(_string(o)->_len);
                bytes(_string(o)->val(), _string(o)->_len);
                break;
            default:
                ok = false;
                break;
        }
    }
    void proto(SQFunctionProto* p) {
        obj(p->_name);
        obj(p->_source);
        i64(p->_nparams);
        i64(p->_ndefaults);
        i64(p->_stacksize);
        u8(p->_varargs);
        u8(p->_generator);
        i64(p->_literals.size());
        for (SQInteger i = 0; i < p->_literals.size(); i++) obj(p->_literals[i]);
        i64(p->_nfree);
        for (SQInteger i = 0; i < p->_nfree; i++) {
            obj(p->_freeNames[i]);
            i64(p->_freeSrc[i]);
        }
        i64(p->_paramNames.size());
        for (SQInteger i = 0; i < p->_paramNames.size(); i++) obj(p->_paramNames[i]);
        i64(p->_code.size());
        bytes(p->_code.d, p->_code.size() * SQInteger(sizeof(sqi::Instr)));
        i64(p->_lines.size());
        for (SQInteger i = 0; i < p->_lines.size(); i++) {
            i64(p->_lines[i].pc);
            i64(p->_lines[i].line);
        }
        i64(p->_locals.size());
        for (SQInteger i = 0; i < p->_locals.size(); i++) {
            obj(p->_locals[i].name);
            i64(p->_locals[i].startpc);
            i64(p->_locals[i].endpc);
            i64(p->_locals[i].reg);
        }
        i64(p->_functions.size());
        for (SQInteger i = 0; i < p->_functions.size(); i++) proto(_funcproto(p->_functions[i]));
    }
};

struct Reader {
    HSQUIRRELVM v;
    SQREADFUNC r;
    SQUserPointer up;
    const char* err = nullptr;
    bool bytes(void* p, SQInteger n) {
        if (err) return false;
        if (n == 0) return true;
        if (r(up, p, n) != n) {
            err = "io error";
            return false;
        }
        return true;
    }
    bool fail(const char* e) {
        if (!err) err = e;
        return false;
    }
    bool u8(uint8_t& x) { return bytes(&x, 1); }
    bool i64(SQInteger& x) { return bytes(&x, 8); }
    bool count(SQInteger& x) {
        if (!i64(x)) return false;
        if (x < 0 || x > kMaxCount) return fail("invalid count in closure stream");
        return true;
    }
    bool obj(ObjPtr& o) {
        uint8_t t;
        if (!u8(t)) return false;
        switch (t) {
            case LT_NULL:
                o.null();
                return true;
            case LT_INTEGER: {
                SQInteger i;
                if (!i64(i)) return false;
                o = ObjPtr(i);
                return true;
            }
            case LT_FLOAT: {
                SQFloat f;
                if (!bytes(&f, 4)) return false;
                o = ObjPtr(f);
                return true;
            }
            case LT_BOOL: {
                uint8_t b;
                if (!u8(b)) return false;
                o = ObjPtr(b != 0);
                return true;
            }
            case LT_STRING: {
                SQInteger n;
                if (!i64(n)) return false;
                if (n < 0 || n > kMaxStringLen) return fail("invalid string length in closure stream");
                // grows as the bytes arrive, never at the stated length up front
                constexpr SQInteger kChunk = 1 << 16;
                sqi::Vec<char> buf;
                for (SQInteger got = 0; got < n;) {
                    SQInteger part = n - got < kChunk ? n - got : kChunk;
                    buf.resize(got + part);
                    if (!bytes(buf.d + got, part)) return false;
                    got += part;
                }
                o = v->ss()->str(n ? buf.d : "", n);
                return true;
            }
            default:
                return fail("invalid literal in closure stream");
        }
    }
    bool str(ObjPtr& o) {
        if (!obj(o)) return false;
        if (o._type != OT_STRING) return fail("string expected in closure stream");
        return true;
    }
    bool optStr(ObjPtr& o) {
        if (!obj(o)) return false;
        if (o._type != OT_STRING && o._type != OT_NULL) return fail("string expected in closure stream");
        return true;
    }

    // parentStack/parentFree: limits for the free-variable sources of this prototype.
    bool proto(ObjPtr& out, int depth, SQInteger parentStack, SQInteger parentFree) {
        if (depth > kMaxDepth) return fail("closure stream nested too deeply");
        SQFunctionProto* p = sqi::make<SQFunctionProto>(v->ss());
        out = ObjPtr(OT_FUNCPROTO, p);
        uint8_t va, gen;
        if (!optStr(p->_name) || !optStr(p->_source)) return false;
        if (!i64(p->_nparams) || !i64(p->_ndefaults) || !i64(p->_stacksize) || !u8(va) || !u8(gen))
            return false;
        p->_varargs = va != 0;
        p->_generator = gen != 0;
        if (p->_stacksize < 1 || p->_stacksize > 256 || p->_nparams < 1 || p->_nparams > p->_stacksize ||
            p->_ndefaults < 0 || p->_ndefaults >= p->_nparams)
            return fail("invalid function header in closure stream");
        SQInteger n;
        if (!count(n)) return false;
        for (SQInteger i = 0; i < n; i++) {
            ObjPtr o;
            if (!obj(o)) return false;
            p->addLiteral(o);
        }
        if (!count(p->_nfree)) return false;
        for (SQInteger i = 0; i < p->_nfree; i++) {
            ObjPtr name;
            SQInteger src;
            if (!str(name) || !i64(src)) return false;
            p->_freeNames.push(name);
            p->_freeSrc.push(src);
            if (src == sqi::kFreeFromThis) continue;
            if (src < 0) return fail("invalid free variable in closure stream");
            if ((src & 1) ? (src >> 1) >= parentFree : (src >> 1) >= parentStack)
                return fail("invalid free variable in closure stream");
        }
        if (!count(n)) return false;
        for (SQInteger i = 0; i < n; i++) {
            ObjPtr name;
            if (!str(name)) return false;
            p->_paramNames.push(name);
        }
        if (!count(n)) return false;
        if (n < 1) return fail("empty function in closure stream");
        for (SQInteger i = 0; i < n; i++) {
            sqi::Instr ins;
            if (!bytes(&ins, SQInteger(sizeof(ins)))) return false;
            p->_code.push(ins);
        }
        if (!count(n)) return false;
        for (SQInteger i = 0; i < n; i++) {
            sqi::LineInfo li;
            if (!i64(li.pc) || !i64(li.line)) return false;
            p->_lines.push(li);
        }
        if (!count(n)) return false;
        for (SQInteger i = 0; i < n; i++) {
            sqi::LocalInfo li;
            if (!str(li.name) || !i64(li.startpc) || !i64(li.endpc) || !i64(li.reg)) return false;
            if (li.reg < 0 || li.reg >= p->_stacksize) return fail("invalid local in closure stream");
            p->_locals.push(li);
        }
        if (!count(n)) return false;
        for (SQInteger i = 0; i < n; i++) {
            ObjPtr f;
            if (!proto(f, depth + 1, p->_stacksize, p->_nfree)) return false;
            p->_functions.push(f);
        }
        return verify(p);
    }

    // Every operand the machine uses as a register, literal, function or jump must
    // be inside this prototype.
    bool verify(SQFunctionProto* p) {
        using namespace sqi;
        SQInteger ss = p->_stacksize, nk = p->_literals.size(), nc = p->_code.size();
        auto reg = [&](SQInteger r) { return r >= 0 && r < ss; };
        auto jump = [&](SQInteger pc, SQInteger off) {
            SQInteger t = pc + 1 + off;
            return t >= 0 && t < nc;
        };
        if (p->_code[nc - 1].op != OP_RETURN) return fail("function without return in closure stream");
        for (SQInteger pc = 0; pc < nc; pc++) {
            const Instr& i = p->_code[pc];
            bool ok = true;
            switch (i.op) {
                case OP_LOADK:
                    ok = reg(i.a) && i.b >= 0 && i.b < nk;
                    break;
                case OP_LOADINT:
                case OP_LOADFLOAT:
                case OP_LOADBOOL:
                case OP_GETROOT:
                case OP_GETBASE:
                case OP_VARGC:
                case OP_NEWTABLE:
                case OP_NEWARRAY:
                    ok = reg(i.a);
                    break;
                case OP_LOADNULL:
                    ok = reg(i.a) && i.a + i.c <= ss;
                    break;
                case OP_MOVE:
                    ok = reg(i.a) && reg(i.b);
                    break;
                case OP_GETK:
                case OP_PREPCALLK:
                    ok = reg(i.a) && reg(i.c) && i.b >= 0 && i.b < nk &&
                         (i.op != OP_PREPCALLK || reg(i.a + 1));
                    break;
                case OP_GETTHIS:
                    ok = reg(i.a) && i.b >= 0 && i.b < nk && i.d <= 1 && (i.d == 0 || reg(i.a + 1));
                    break;
                case OP_SETTHIS:
                    ok = (i.a == kNoReg || reg(i.a)) && reg(i.c) && i.b >= 0 && i.b < nk;
                    break;
                case OP_SETK:
                    ok = (i.a == kNoReg || reg(i.a)) && reg(i.c) && reg(i.d) && i.b >= 0 && i.b < nk;
                    break;
                case OP_GET:
                case OP_DELETE:
                case OP_ADD:
                case OP_SUB:
                case OP_MUL:
                case OP_DIV:
                case OP_MOD:
                case OP_BAND:
                case OP_BOR:
                case OP_BXOR:
                case OP_SHL:
                case OP_SHR:
                case OP_USHR:
                case OP_EQ:
                case OP_NE:
                case OP_LT:
                case OP_LE:
                case OP_GT:
                case OP_GE:
                case OP_CMP3:
                case OP_IN:
                case OP_INSTANCEOF:
                case OP_DELEGATE:
                    ok = reg(i.a) && reg(i.c) && reg(i.d);
                    break;
                case OP_PREPCALL:
                    ok = reg(i.a) && reg(i.a + 1) && reg(i.c) && reg(i.d);
                    break;
                case OP_SET:
                case OP_NEWSLOT:
                    ok = (i.a == kNoReg || reg(i.a)) && reg(i.b) && reg(i.c) && reg(i.d);
                    break;
                case OP_NEWSLOTA:
                    ok = reg(i.a) && reg(i.c) && reg(i.d) && ((i.b & 0xFF) == kNoReg || reg(i.b & 0xFF)) &&
                         (i.b & ~0x1FF) == 0;
                    break;
                case OP_GETFREE:
                    ok = reg(i.a) && i.b >= 0 && i.b < p->_nfree;
                    break;
                case OP_GETVARGV:
                case OP_ADDI:
                case OP_NOT:
                case OP_NEG:
                case OP_BNOT:
                case OP_TYPEOF:
                case OP_CLONE:
                case OP_RESUME:
                case OP_APPEND:
                    ok = reg(i.a) && reg(i.c);
                    break;
                case OP_JLT:
                case OP_JLE:
                case OP_JGT:
                case OP_JGE:
                case OP_JEQ:
                case OP_JNE:
                    ok = reg(i.c) && reg(i.d) && jump(pc, i.b);
                    break;
                case OP_JLTN:
                case OP_JLEN:
                case OP_JGTN:
                case OP_JGEN:
                case OP_JEQN:
                case OP_JNEN:
                    ok = reg(i.d) && jump(pc, i.b);
                    break;
                case OP_JLTK:
                case OP_JLEK:
                case OP_JGTK:
                case OP_JGEK:
                case OP_JEQK:
                case OP_JNEK:
                    ok = reg(i.d) && pairOperand(i) < nk && jump(pc, i.b);
                    break;
                case OP_ADDN:
                case OP_SUBN:
                case OP_MULN:
                    ok = reg(i.a) && reg(i.c);
                    break;
                case OP_DIVN:
                case OP_MODN:
                    ok = reg(i.a) && reg(i.c) && i.b > 0;
                    break;
                case OP_ADDK:
                case OP_SUBK:
                case OP_MULK:
                case OP_DIVK:
                case OP_MODK:
                    ok = reg(i.a) && reg(i.c) && i.b >= 0 && i.b < nk;
                    break;
                case OP_GETI:
                    ok = reg(i.a) && reg(i.c);
                    break;
                case OP_SETI:
                    ok = reg(i.c) && reg(i.d);
                    break;
                case OP_GETX:
                case OP_SETX:
                    ok = reg(i.a) && reg(i.c) && reg(i.d);
                    break;
                case OP_JLTX:
                case OP_JLEX:
                case OP_JGTX:
                case OP_JGEX:
                    ok = reg(i.c) && reg(i.d) && jump(pc, i.b);
                    break;
                case OP_JMP:
                    ok = jump(pc, i.b);
                    break;
                case OP_JZ:
                case OP_JNZ:
                    ok = reg(i.a) && jump(pc, i.b);
                    break;
                case OP_CALL:
                case OP_TAILCALL:
                    ok = reg(i.a) && i.d >= 1 && i.c + i.d < ss;
                    break;
                case OP_RETURN:
                case OP_YIELD:
                    ok = i.a == kNoReg || reg(i.a);
                    break;
                case OP_CLOSURE: {
                    ok = reg(i.a) && i.b >= 0 && i.b < p->_functions.size() && i.c + i.d <= ss;
                    if (ok) ok = _funcproto(p->_functions[i.b])->_ndefaults == i.d;
                    break;
                }
                case OP_NEWCLASS:
                    ok = reg(i.a) && (i.c == kNoReg || reg(i.c)) && (i.d == kNoReg || reg(i.d));
                    break;
                case OP_FOREACH:
                    ok = reg(i.a) && reg(i.a + 3) && jump(pc, i.b);
                    break;
                case OP_THROW:
                    ok = reg(i.a);
                    break;
                case OP_PUSHTRAP:
                    ok = reg(i.a) && jump(pc, i.b);
                    break;
                case OP_POPTRAP:
                    break;
                default:
                    ok = false;
                    break;
            }
            if (!ok) return fail("invalid instruction in closure stream");
        }
        return true;
    }
};

}  // namespace

SQRESULT sq_writeclosure(HSQUIRRELVM v, SQWRITEFUNC writef, SQUserPointer up) {
    if (sq_gettop(v) < 1 || v->top()._type != OT_CLOSURE) {
        v->raise("wrong argument type");
        return SQ_ERROR;
    }
    ObjPtr cl = v->top();
    SQClosure* c = _closure(cl);
    if (c->_free.size() != 0) {
        v->raise("a closure with free variables bound cannot be serialized");
        return SQ_ERROR;
    }
    for (SQInteger i = 0; i < c->_defaults.size(); i++) {
        switch (c->_defaults[i]._type) {
            case OT_NULL:
            case OT_INTEGER:
            case OT_FLOAT:
            case OT_BOOL:
            case OT_STRING:
                break;
            default:
                v->raise("cannot serialize a default parameter of type '%s'",
                         sqi::typeName(c->_defaults[i]._type));
                return SQ_ERROR;
        }
    }
    Writer w{v, writef, up};
    uint16_t tag = kStreamTag;
    w.bytes(&tag, 2);
    w.u32(kFormatMagic);
    w.u32(kFormatVersion);
    w.proto(c->proto());
    w.i64(c->_defaults.size());
    for (SQInteger i = 0; i < c->_defaults.size(); i++) w.obj(c->_defaults[i]);
    if (!w.ok) {
        v->raise("io error");
        return SQ_ERROR;
    }
    return SQ_OK;
}

SQRESULT sq_readclosure(HSQUIRRELVM v, SQREADFUNC readf, SQUserPointer up) {
    Reader r{v, readf, up};
    uint16_t tag = 0;
    uint32_t magic = 0, version = 0;
    if (!r.bytes(&tag, 2)) return v->raise("io error"), SQ_ERROR;
    if (tag != kStreamTag) return v->raise("invalid stream"), SQ_ERROR;
    if (!r.bytes(&magic, 4) || !r.bytes(&version, 4)) return v->raise("io error"), SQ_ERROR;
    if (magic != kFormatMagic || (version != 1 && version != kFormatVersion))
        return v->raise("invalid stream"), SQ_ERROR;
    ObjPtr p;
    sqi::Vec<ObjPtr> defaults;
    try {
        if (!r.proto(p, 0, 0, 0)) return v->raise("%s", r.err ? r.err : "invalid stream"), SQ_ERROR;
        SQInteger ndef = 0;
        if (version >= 2 && !r.count(ndef)) return v->raise("%s", r.err), SQ_ERROR;
        if (ndef != _funcproto(p)->_ndefaults)
            return v->raise("default parameters do not match the function in closure stream"), SQ_ERROR;
        for (SQInteger i = 0; i < ndef; i++) {
            ObjPtr o;
            if (!r.obj(o)) return v->raise("%s", r.err), SQ_ERROR;
            defaults.push(o);
        }
    } catch (std::bad_alloc&) {
        return v->raise("out of memory"), SQ_ERROR;
    }
    if (_funcproto(p)->_nfree != 0) return v->raise("invalid stream"), SQ_ERROR;
    SQClosure* c = sqi::newClosure(v->ss(), _funcproto(p));
    ObjPtr cl(OT_CLOSURE, c);
    c->_defaults = defaults;
    v->push(cl);
    return SQ_OK;
}
