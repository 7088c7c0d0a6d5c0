// Single-pass compiler from source text to register bytecode.
#include <cstdarg>
#include <cstdio>

#include "squirrel/sqlexer.h"
#include "squirrel/sqvm.h"

namespace sqi {

namespace {

struct CompileError {};

constexpr int kMaxRegisters = 250;
constexpr int kMaxNesting = 180;

struct LocalVar {
    ObjPtr name;
    SQInteger reg;
    SQInteger startpc;
};

struct FreeVar {
    ObjPtr name;
    SQInteger src;  // parent register * 2, or parent free index * 2 + 1
};

struct LoopInfo {
    Vec<SQInteger> breaks, continues;
    SQInteger traps;
    bool isSwitch;
};

struct FuncState {
    FuncState* parent;
    SQFunctionProto* proto;
    ObjPtr protoObj;
    Vec<LocalVar> locals;
    Vec<FreeVar> frees;
    Vec<SQInteger> targets;
    SQInteger stackTop = 0;
    SQInteger lastTarget = -1;  // highest pc a jump was patched to
    SQInteger traps = 0;
    SQInteger lastLine = -1;
    Vec<LoopInfo*> loops;
    SQTable* literalIndex;
    ObjPtr literalIndexObj;
    FuncState(SharedState* ss, FuncState* p) : parent(p) {
        proto = make<SQFunctionProto>(ss);
        protoObj = ObjPtr(OT_FUNCPROTO, proto);
        literalIndex = make<SQTable>(ss);
        literalIndexObj = ObjPtr(OT_TABLE, literalIndex);
    }
};

enum ExpKind { E_EXPR, E_LOCAL, E_OBJ, E_BASE };

struct ExpState {
    ExpKind kind = E_EXPR;
    SQInteger keyk = -1;  // literal index of the key when known
    bool fetchroot = false;
    bool isBase = false;
};

class Compiler {
public:
    Compiler(SQVM* v, SQLEXREADFUNC r, SQUserPointer up, const char* source)
        : _v(v), _ss(v->ss()), _lex(r, up), _source(source ? source : "") {}

    bool run(ObjPtr& out, bool raiseerror) {
        try {
            FuncState fs(_ss, nullptr);
            _fs = &fs;
            fs.proto->_source = _ss->str(_source);
            fs.proto->_name = _ss->str("main");
            addLocal(_ss->str("this"));
            fs.proto->_nparams = 1;
            fs.proto->_varargs = true;
            lexNext();
            while (_tok != TK_EOS) {
                statement();
                if (_prevTok != '}' && _prevTok != ';') optionalSemicolon();
            }
            finishFunction(fs);
            out = ObjPtr(OT_CLOSURE, newClosure(_ss, fs.proto));
            return true;
        } catch (CompileError&) {
            _v->_lasterror = _ss->str(_errbuf);
            if (raiseerror && _ss->_compilerErrorHandler)
                _ss->_compilerErrorHandler(_v, _errbuf, _source, _lex._tokLine, _lex._tokCol);
            return false;
        } catch (std::bad_alloc&) {
            _v->_lasterror = _ss->str("out of memory");
            return false;
        }
    }

private:
    SQVM* _v;
    SharedState* _ss;
    Lexer _lex;
    const char* _source;
    FuncState* _fs = nullptr;
    SQInteger _tok = 0;
    SQInteger _prevTok = 0;
    SQInteger _prevLine = 1;
    ExpState _es;
    int _depth = 0;
    char _errbuf[256];

    [[noreturn]] void error(const char* fmt, ...) {
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(_errbuf, sizeof(_errbuf), fmt, ap);
        va_end(ap);
        throw CompileError();
    }

    void lexNext() {
        _prevTok = _tok;
        _prevLine = _lex._tokLine;
        if (!_lex.lex()) error("%s", _lex._err);
        _tok = _lex._tok;
    }
    void expect(SQInteger tok) {
        if (_tok != tok) {
            const char* t = Lexer::tokenText(tok);
            if (tok < 256) error("expected '%c'", char(tok));
            error("expected '%s'", t ? t : "?");
        }
        lexNext();
    }
    ObjPtr expectIdent() {
        if (_tok != TK_IDENTIFIER && _tok != TK_CONSTRUCTOR) error("expected 'identifier'");
        ObjPtr s = _ss->str(_lex.text(), _lex._buf.b.n);
        lexNext();
        return s;
    }
    void optionalSemicolon() {
        if (_tok == ';') {
            lexNext();
            return;
        }
        if (_tok == '}' || _tok == TK_EOS || _lex._prevNewline) return;
        error("end of statement expected (; or lf)");
    }

    // ------------------------------------------------------------ emission
    SQInteger pc() const { return _fs->proto->_code.size(); }
    SQInteger emit(uint8_t op, SQInteger a = 0, SQInteger b = 0, SQInteger c = 0, SQInteger d = 0) {
        SQFunctionProto* p = _fs->proto;
        if (_prevLine != _fs->lastLine) {
            p->_lines.push({p->_code.size(), _prevLine});
            _fs->lastLine = _prevLine;
        }
        Instr i;
        i.op = op;
        i.a = uint8_t(a);
        i.b = int32_t(b);
        i.c = uint8_t(c);
        i.d = uint8_t(d);
        p->_code.push(i);
        return p->_code.size() - 1;
    }
    Instr& instr(SQInteger at) { return _fs->proto->_code[at]; }
    // Removes the instruction at 'at'; nothing may jump past it into the code
    // that follows, which moves down by one.
    void removeInstr(SQInteger at) {
        SQFunctionProto* p = _fs->proto;
        p->_code.erase(at);
        // Instructions are removed near the end of the code: only the last line
        // entries are concerned. One left on the same pc as the next, or past the
        // end, described only the removed instruction.
        Vec<LineInfo>& lines = p->_lines;
        SQInteger k = lines.size();
        while (k > 0 && lines[k - 1].pc > at) lines[--k].pc--;
        if (k > 0 && lines[k - 1].pc == at && (k == lines.size() ? at >= p->_code.size() : lines[k].pc == at))
            lines.erase(k - 1);
        _fs->lastLine = lines.size() > 0 ? lines.back().line : -1;
    }
    // The constant the single instruction at startpc (the last one) loads into reg,
    // when that instruction is nothing but such a load and no jump lands after it.
    enum ConstKind { C_NONE, C_INT, C_LITERAL };
    ConstKind loadedConst(SQInteger startpc, SQInteger reg, SQInteger& value) {
        if (pc() != startpc + 1 || _fs->lastTarget >= pc() || !isTemp(reg)) return C_NONE;
        const Instr& i = instr(startpc);
        if (i.a != reg) return C_NONE;
        switch (i.op) {
            case OP_LOADINT:
                value = i.b;
                return C_INT;
            case OP_LOADK:
                value = i.b;
                return C_LITERAL;
            case OP_LOADFLOAT: {
                SQFloat f;
                memcpy(&f, &i.b, 4);
                value = literal(ObjPtr(f));
                return C_LITERAL;
            }
            default:
                return C_NONE;
        }
    }
    // Emits a = l op r for an arithmetic operator, folding a constant right
    // operand just loaded by the instruction at startpc into the instruction.
    void emitArith(uint8_t op, SQInteger a, SQInteger l, SQInteger r, SQInteger startpc) {
        SQInteger v;
        switch (loadedConst(startpc, r, v)) {
            case C_INT:
                if ((op == OP_DIV || op == OP_MOD) && v <= 0) break;
                removeInstr(startpc);
                emit(op - OP_ADD + OP_ADDN, a, v, l);
                return;
            case C_LITERAL:
                removeInstr(startpc);
                emit(op - OP_ADD + OP_ADDK, a, v, l);
                return;
            default:
                break;
        }
        emit(op, a, 0, l, r);
    }
    static bool isArith(uint8_t op) { return op >= OP_ADD && op <= OP_MOD; }
    // Makes the last instruction, which computed the temporary src, write dst
    // instead; false when that is not known to be safe.
    bool retargetLast(SQInteger src, SQInteger dst) {
        if (!isTemp(src) || pc() == 0 || _fs->lastTarget >= pc()) return false;
        Instr& i = instr(pc() - 1);
        if (i.a != src) return false;
        switch (i.op) {
            case OP_LOADNULL:
                if (i.c != 1) return false;
                break;
            // these read all their operands before writing a, and write nothing else
            case OP_GETTHIS:
                if (i.d != 0) return false;  // the call form also writes a + 1
                break;
            case OP_LOADK:
            case OP_LOADINT:
            case OP_LOADFLOAT:
            case OP_LOADBOOL:
            case OP_MOVE:
            case OP_GETK:
            case OP_GET:
            case OP_GETI:
            case OP_GETX:
            case OP_GETFREE:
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
            case OP_ADDI:
            case OP_EQ:
            case OP_NE:
            case OP_LT:
            case OP_LE:
            case OP_GT:
            case OP_GE:
            case OP_CMP3:
            case OP_NOT:
            case OP_NEG:
            case OP_BNOT:
            case OP_TYPEOF:
            case OP_ADDN:
            case OP_SUBN:
            case OP_MULN:
            case OP_DIVN:
            case OP_MODN:
            case OP_ADDK:
            case OP_SUBK:
            case OP_MULK:
            case OP_DIVK:
            case OP_MODK:
                break;
            default:
                return false;
        }
        i.a = uint8_t(dst);
        return true;
    }
    // The last instruction, when it computed the temporary key just before
    // obj[key] and nothing jumps past it: a constant load or a constant added
    // or subtracted, which the indexing instruction can take in.
    const Instr* keyProducer(SQInteger key) {
        if (!isTemp(key) || pc() == 0 || _fs->lastTarget >= pc()) return nullptr;
        const Instr& l = instr(pc() - 1);
        if (l.a != key) return nullptr;
        return (l.op == OP_LOADINT || l.op == OP_ADDN || l.op == OP_SUBN) ? &l : nullptr;
    }
    // Replaces the key's instruction with t = obj[key] when keyProducer allows.
    bool foldIndex(SQInteger key, SQInteger obj, SQInteger t) {
        const Instr* l = keyProducer(key);
        if (!l) return false;
        Instr& i = instr(pc() - 1);
        if (l->op == OP_LOADINT) {
            const int32_t k = l->b;
            i = Instr{OP_GETI, uint8_t(t), uint8_t(obj), 0, k};
            return true;
        }
        SQInteger enc;
        if (!encodeOffset(l->op == OP_SUBN ? OP_SUB : OP_ADD, l->b, 32, enc)) return false;
        const uint8_t src = l->c;
        i = Instr{OP_GETX, uint8_t(t), uint8_t(obj), src, int32_t(enc)};
        return true;
    }
    void patchJump(SQInteger at) { patchJumpTo(at, pc()); }
    void patchJumpTo(SQInteger at, SQInteger target) {
        instr(at).b = int32_t(target - at - 1);
        if (target > _fs->lastTarget) _fs->lastTarget = target;
    }
    void jumpBack(SQInteger target) {
        SQInteger at = emit(OP_JMP);
        instr(at).b = int32_t(target - at - 1);
    }
    SQInteger literal(const SQObject& o) {
        ObjPtr idx;
        if (_fs->literalIndex->get(o, idx)) return _integer(idx);
        SQInteger n = _fs->proto->_literals.size();
        if (n >= 0x7FFFFFFF) error("too many literals");
        _fs->proto->addLiteral(o);
        _fs->literalIndex->newSlot(o, ObjPtr(n));
        return n;
    }

    // ------------------------------------------------------------ registers
    SQInteger nlocals() const { return _fs->locals.size(); }
    bool isTemp(SQInteger reg) const { return reg >= nlocals(); }
    SQInteger pushTarget(SQInteger reg = -1) {
        if (reg < 0) {
            reg = _fs->stackTop++;
            if (reg >= kMaxRegisters) error("too many local variables or temporaries");
            if (_fs->stackTop > _fs->proto->_stacksize) _fs->proto->_stacksize = _fs->stackTop;
        }
        _fs->targets.push(reg);
        return reg;
    }
    SQInteger popTarget() {
        SQInteger r = _fs->targets.back();
        _fs->targets.pop();
        if (isTemp(r) && r == _fs->stackTop - 1) _fs->stackTop--;
        return r;
    }
    SQInteger topTarget() { return _fs->targets.back(); }
    // Puts the value on the top target into a fresh temporary if it sits in a local.
    SQInteger moveIfLocal() {
        SQInteger r = topTarget();
        if (!isTemp(r) || r != _fs->stackTop - 1) {
            popTarget();
            SQInteger t = pushTarget();
            emit(OP_MOVE, t, r);
            return t;
        }
        return r;
    }
    void addLocal(const ObjPtr& name) {
        SQInteger reg = _fs->locals.size();
        _fs->locals.push({name, reg, pc()});
        if (_fs->stackTop < reg + 1) _fs->stackTop = reg + 1;
        if (_fs->stackTop > _fs->proto->_stacksize) _fs->proto->_stacksize = _fs->stackTop;
        if (reg >= kMaxRegisters) error("too many local variables");
    }
    // The temporary on top becomes a named local.
    void declareTopAsLocal(const ObjPtr& name) {
        SQInteger r = _fs->targets.back();
        _fs->targets.pop();
        if (r != nlocals()) error("internal compiler error (local)");
        addLocal(name);
    }
    SQInteger findLocal(FuncState* fs, const SQObject& name) {
        for (SQInteger i = fs->locals.size() - 1; i >= 0; i--)
            if (_rawval(fs->locals[i].name) == _rawval(name)) return fs->locals[i].reg;
        return -1;
    }
    // A function sees only the free variables it lists; enclosing locals are not
    // captured implicitly.
    SQInteger findFree(FuncState* fs, const SQObject& name) {
        for (SQInteger i = 0; i < fs->frees.size(); i++)
            if (_rawval(fs->frees[i].name) == _rawval(name)) return i;
        return -1;
    }
    // A listed free variable takes its value, when the closure is made, from the
    // enclosing function's local or free variable of that name, or else from a
    // lookup of the name through the enclosing 'this' (and the root table).
    void declareFree(FuncState* fs, const ObjPtr& name) {
        if (findFree(fs, name) >= 0) return;
        FuncState* parent = fs->parent;
        SQInteger src = sqi::kFreeFromThis;
        SQInteger r = findLocal(parent, name);
        if (r >= 0)
            src = r * 2;
        else if ((r = findFree(parent, name)) >= 0)
            src = r * 2 + 1;
        fs->frees.push({name, src});
    }
    struct Scope {
        SQInteger nlocals, top;
    };
    Scope beginScope() { return {nlocals(), _fs->stackTop}; }
    void endScope(Scope s) {
        while (nlocals() > s.nlocals) {
            LocalVar& lv = _fs->locals.back();
            _fs->proto->_locals.push({lv.name, lv.startpc, pc(), lv.reg});
            _fs->locals.pop();
        }
        _fs->stackTop = s.top;
    }

    // ------------------------------------------------------------ expressions
    void materialize() {
        switch (_es.kind) {
            case E_OBJ: {
                if (_es.keyk >= 0) {
                    SQInteger obj = popTarget();
                    SQInteger t = pushTarget();
                    emit(_es.fetchroot ? OP_GETTHIS : OP_GETK, t, _es.keyk, obj);
                } else {
                    SQInteger key = popTarget();
                    SQInteger obj = popTarget();
                    SQInteger t = pushTarget();
                    if (!foldIndex(key, obj, t)) emit(OP_GET, t, 0, obj, key);
                }
                break;
            }
            default:
                break;
        }
        _es = ExpState();
    }

    void expression() {
        if (++_depth > kMaxNesting) error("expression too deeply nested");
        _es = ExpState();
        SQInteger startpc = pc();
        logicalOr();
        expressionTail(startpc);
        _depth--;
    }
    static bool isAssignToken(SQInteger tok) {
        switch (tok) {
            case '=':
            case TK_NEWSLOT:
            case TK_PLUSEQ:
            case TK_MINUSEQ:
            case TK_MULEQ:
            case TK_DIVEQ:
            case TK_MODEQ:
                return true;
            default:
                return false;
        }
    }
    // What may follow the operators down to '||': an assignment or a ternary
    // whose condition was compiled from startpc; leaves the value on a target.
    void expressionTail(SQInteger startpc) {
        if (isAssignToken(_tok)) {
            assignment();
        } else if (_tok == '?') {
            materialize();
            lexNext();
            ternaryRest(startpc);
        } else {
            materialize();
        }
        _es = ExpState();
    }
    // After the '?': the condition's value is on the top target.
    void ternaryRest(SQInteger condStart) {
        SQInteger cond = popTarget();
        SQInteger jz = operandJump(condStart, cond, false);
        SQInteger t = pushTarget();
        expression();
        SQInteger r = popTarget();
        // each branch computes straight into the result where it can
        if (r != t && !retargetLast(r, t)) emit(OP_MOVE, t, r);
        SQInteger jmp = emit(OP_JMP);
        patchJump(jz);
        expect(':');
        expression();
        r = popTarget();
        if (r != t && !retargetLast(r, t)) emit(OP_MOVE, t, r);
        patchJump(jmp);
        _es = ExpState();
    }

    void assignment() {
        SQInteger op = _tok;
        ExpState lhs = _es;
        if (lhs.kind == E_EXPR) error("can't assign expression");
        if (lhs.kind == E_BASE) error("'base' cannot be modified");
        lexNext();
        SQInteger startpc = pc();
        expression();
        if (op == TK_NEWSLOT && lhs.kind != E_OBJ) error("can't 'create' a local slot");
        if (lhs.kind == E_LOCAL) {
            SQInteger src = popTarget();
            SQInteger dst = topTarget();
            if (op != '=')
                emitArith(arithOp(op), dst, dst, src, startpc);
            else if (!retargetLast(src, dst))
                emit(OP_MOVE, dst, src);
            _es = ExpState();
            return;
        }
        // object slot: targets are obj [key] val
        if (op == '=' && lhs.keyk >= 0) {
            SQInteger val = popTarget();
            SQInteger obj = popTarget();
            SQInteger t = pushTarget();
            emit(lhs.fetchroot ? OP_SETTHIS : OP_SETK, t, lhs.keyk, val, obj);
            return;
        }
        if (op == '=' || op == TK_NEWSLOT) {
            SQInteger k;
            if (lhs.keyk >= 0) {
                SQInteger kr = pushTarget();
                emit(OP_LOADK, kr, lhs.keyk);
                k = popTarget();
            }
            SQInteger val = popTarget();
            if (lhs.keyk < 0) k = popTarget();
            SQInteger obj = popTarget();
            SQInteger t = pushTarget();
            emit(op == '=' ? OP_SET : OP_NEWSLOT, t, val, obj, k);
            return;
        }
        // compound: cur = obj[key] op val; obj[key] = cur
        SQInteger val = topTarget();
        // a constant val is folded into the operation; its register stays unused
        SQInteger cval = -1;
        ConstKind ck = loadedConst(startpc, val, cval);
        if (ck == C_INT && (arithOp(op) == OP_DIV || arithOp(op) == OP_MOD) && cval <= 0) ck = C_NONE;
        if (ck != C_NONE) removeInstr(startpc);
        // targets: obj [key] val cur; a constant key stays a literal
        SQInteger cur = pushTarget();
        SQInteger obj = _fs->targets[_fs->targets.size() - (lhs.keyk < 0 ? 4 : 3)];
        SQInteger key = lhs.keyk < 0 ? _fs->targets[_fs->targets.size() - 3] : -1;
        // a constant key loaded last (the operand is a local or a folded
        // constant) goes into the indexing instructions
        const Instr* kl = lhs.keyk < 0 ? keyProducer(key) : nullptr;
        const bool constKey = kl && kl->op == OP_LOADINT;
        const int32_t keyInt = constKey ? kl->b : 0;
        if (constKey) removeInstr(pc() - 1);
        if (lhs.fetchroot)
            emit(OP_GETTHIS, cur, lhs.keyk);
        else if (lhs.keyk >= 0)
            emit(OP_GETK, cur, lhs.keyk, obj);
        else if (constKey)
            emit(OP_GETI, cur, keyInt, obj);
        else
            emit(OP_GET, cur, 0, obj, key);
        if (ck == C_INT)
            emit(arithOp(op) - OP_ADD + OP_ADDN, cur, cval, cur);
        else if (ck == C_LITERAL)
            emit(arithOp(op) - OP_ADD + OP_ADDK, cur, cval, cur);
        else
            emit(arithOp(op), cur, 0, cur, val);
        if (lhs.fetchroot)
            emit(OP_SETTHIS, kNoReg, lhs.keyk, cur);
        else if (lhs.keyk >= 0)
            emit(OP_SETK, kNoReg, lhs.keyk, cur, obj);
        else if (constKey)
            emit(OP_SETI, kNoReg, keyInt, obj, cur);
        else
            emit(OP_SET, kNoReg, cur, obj, key);
        popTarget();  // cur
        popTarget();  // val
        if (lhs.keyk < 0) popTarget();
        popTarget();  // obj
        SQInteger t = pushTarget();
        if (t != cur) emit(OP_MOVE, t, cur);
    }
    void growTo(SQInteger reg) {
        if (reg >= kMaxRegisters) error("too many local variables or temporaries");
        if (reg + 1 > _fs->proto->_stacksize) _fs->proto->_stacksize = reg + 1;
    }
    static uint8_t arithOp(SQInteger tok) {
        switch (tok) {
            case TK_PLUSEQ:
                return OP_ADD;
            case TK_MINUSEQ:
                return OP_SUB;
            case TK_MULEQ:
                return OP_MUL;
            case TK_DIVEQ:
                return OP_DIV;
            default:
                return OP_MOD;
        }
    }

    void logicalOr() {
        logicalAnd();
        while (_tok == TK_OR) {
            materialize();
            lexNext();
            SQInteger t = moveIfLocal();
            SQInteger j = emit(OP_JNZ, t);
            logicalAnd();
            materialize();
            SQInteger r = popTarget();
            if (r != t) emit(OP_MOVE, t, r);
            patchJump(j);
        }
    }
    void logicalAnd() {
        bitOr();
        while (_tok == TK_AND) {
            materialize();
            lexNext();
            SQInteger t = moveIfLocal();
            SQInteger j = emit(OP_JZ, t);
            bitOr();
            materialize();
            SQInteger r = popTarget();
            if (r != t) emit(OP_MOVE, t, r);
            patchJump(j);
        }
    }
    void binary(uint8_t op, void (Compiler::*next)()) {
        materialize();
        lexNext();
        SQInteger startpc = pc();
        (this->*next)();
        materialize();
        SQInteger r = popTarget();
        SQInteger l = popTarget();
        SQInteger t = pushTarget();
        if (isArith(op))
            emitArith(op, t, l, r, startpc);
        else
            emit(op, t, 0, l, r);
    }
    void bitOr() {
        bitXor();
        while (_tok == '|') binary(OP_BOR, &Compiler::bitXor);
    }
    void bitXor() {
        bitAnd();
        while (_tok == '^') binary(OP_BXOR, &Compiler::bitAnd);
    }
    void bitAnd() {
        equality();
        while (_tok == '&') binary(OP_BAND, &Compiler::equality);
    }
    void equality() {
        relational();
        for (;;) {
            if (_tok == TK_EQ)
                binary(OP_EQ, &Compiler::relational);
            else if (_tok == TK_NE)
                binary(OP_NE, &Compiler::relational);
            else if (_tok == TK_3WAYSCMP)
                binary(OP_CMP3, &Compiler::relational);
            else
                return;
        }
    }
    void relational() {
        shift();
        for (;;) {
            switch (_tok) {
                case '<':
                    binary(OP_LT, &Compiler::shift);
                    break;
                case '>':
                    binary(OP_GT, &Compiler::shift);
                    break;
                case TK_LE:
                    binary(OP_LE, &Compiler::shift);
                    break;
                case TK_GE:
                    binary(OP_GE, &Compiler::shift);
                    break;
                case TK_IN:
                    binary(OP_IN, &Compiler::shift);
                    break;
                case TK_INSTANCEOF:
                    binary(OP_INSTANCEOF, &Compiler::shift);
                    break;
                default:
                    return;
            }
        }
    }
    void shift() {
        additive();
        for (;;) {
            if (_tok == TK_SHIFTL)
                binary(OP_SHL, &Compiler::additive);
            else if (_tok == TK_SHIFTR)
                binary(OP_SHR, &Compiler::additive);
            else if (_tok == TK_USHIFTR)
                binary(OP_USHR, &Compiler::additive);
            else
                return;
        }
    }
    void additive() {
        multiplicative();
        for (;;) {
            if (_tok == '+')
                binary(OP_ADD, &Compiler::multiplicative);
            else if (_tok == '-')
                binary(OP_SUB, &Compiler::multiplicative);
            else
                return;
        }
    }
    void multiplicative() {
        prefixed();
        for (;;) {
            if (_tok == '*')
                binary(OP_MUL, &Compiler::prefixed);
            else if (_tok == '/')
                binary(OP_DIV, &Compiler::prefixed);
            else if (_tok == '%')
                binary(OP_MOD, &Compiler::prefixed);
            else
                return;
        }
    }

    void prefixed() {
        factor();
        for (;;) {
            switch (_tok) {
                case '.': {
                    bool wasBase = _es.isBase && _es.kind == E_EXPR;
                    materialize();
                    lexNext();
                    ObjPtr name = expectIdent();
                    _es.kind = E_OBJ;
                    _es.keyk = literal(name);
                    _es.isBase = wasBase;
                    break;
                }
                case '[': {
                    if (_lex._prevNewline) return;  // a new statement starting with an array
                    materialize();
                    lexNext();
                    expression();
                    materialize();
                    expect(']');
                    _es.kind = E_OBJ;
                    _es.keyk = -1;
                    break;
                }
                case '(': {
                    if (_lex._prevNewline && _es.kind != E_OBJ) {
                        // keep "a\n(b)" as two statements only when the reference does; it
                        // does not, so this is a call.
                    }
                    call();
                    break;
                }
                case TK_PLUSPLUS:
                case TK_MINUSMINUS: {
                    if (_lex._prevNewline) return;
                    SQInteger delta = _tok == TK_PLUSPLUS ? 1 : -1;
                    lexNext();
                    postIncrement(delta);
                    break;
                }
                default:
                    return;
            }
        }
    }

    void call() {
        SQInteger fn;
        if (_es.kind == E_OBJ) {
            bool isBase = _es.isBase;
            if (_es.keyk >= 0) {
                SQInteger obj = popTarget();
                fn = pushTarget();
                pushTarget();
                if (_es.fetchroot)
                    emit(OP_GETTHIS, fn, _es.keyk, 0, 1);  // also passes 'this' on
                else
                    emit(OP_PREPCALLK, fn, _es.keyk, obj);
            } else {
                SQInteger key = popTarget();
                SQInteger obj = popTarget();
                fn = pushTarget();
                pushTarget();
                emit(OP_PREPCALL, fn, 0, obj, key);
            }
            if (isBase) emit(OP_MOVE, fn + 1, 0);
        } else {
            materialize();
            SQInteger src = popTarget();
            fn = pushTarget();
            if (src != fn) emit(OP_MOVE, fn, src);
            pushTarget();
            emit(OP_MOVE, fn + 1, 0);
        }
        _es = ExpState();
        lexNext();  // '('
        SQInteger nargs = 1;
        while (_tok != ')') {
            expression();
            materialize();
            moveIfLocal();
            nargs++;
            if (_tok == ',') {
                lexNext();
                if (_tok == ')') error("expression expected, found ')'");
            } else if (_tok != ')')
                error("expected ')' or ','");
        }
        lexNext();
        for (SQInteger i = 0; i < nargs + 1; i++) popTarget();
        SQInteger t = pushTarget();
        if (nargs > 255) error("too many arguments");
        emit(OP_CALL, t, 0, fn, nargs);
    }

    // Increments the slot described by _es; the value left is the old one (postfix) or the new one.
    void increment(SQInteger delta, bool postfix) {
        if (_es.kind == E_EXPR) error("can't '++' or '--' an expression");
        if (_es.kind == E_BASE) error("can't '++' or '--' 'base'");
        if (_es.kind == E_LOCAL) {
            SQInteger l = popTarget();
            SQInteger t = l;
            if (postfix) {
                t = pushTarget();
                emit(OP_MOVE, t, l);
            }
            emit(OP_ADDI, l, 0, l, uint8_t(int8_t(delta)));
            if (!postfix) pushTarget(l);
            _es = ExpState();
            return;
        }
        ExpState lhs = _es;
        // targets: obj [key]; a constant key stays a literal
        SQInteger obj = _fs->targets[_fs->targets.size() - (lhs.keyk < 0 ? 2 : 1)];
        SQInteger key = lhs.keyk < 0 ? topTarget() : -1;
        SQInteger old = pushTarget();
        SQInteger nv = pushTarget();
        if (lhs.fetchroot)
            emit(OP_GETTHIS, old, lhs.keyk);
        else if (lhs.keyk >= 0)
            emit(OP_GETK, old, lhs.keyk, obj);
        else
            emit(OP_GET, old, 0, obj, key);
        emit(OP_ADDI, nv, 0, old, uint8_t(int8_t(delta)));
        if (lhs.fetchroot)
            emit(OP_SETTHIS, kNoReg, lhs.keyk, nv);
        else if (lhs.keyk >= 0)
            emit(OP_SETK, kNoReg, lhs.keyk, nv, obj);
        else
            emit(OP_SET, kNoReg, nv, obj, key);
        popTarget();
        popTarget();
        if (lhs.keyk < 0) popTarget();
        popTarget();
        SQInteger t = pushTarget();
        SQInteger res = postfix ? old : nv;
        if (t != res) emit(OP_MOVE, t, res);
        _es = ExpState();
    }
    void postIncrement(SQInteger delta) { increment(delta, true); }
    void preIncrement(SQInteger delta) {
        lexNext();
        prefixed();
        increment(delta, false);
    }

    void loadConst(const SQObject& o) {
        SQInteger t = pushTarget();
        switch (o._type) {
            case OT_INTEGER:
                if (_integer(o) >= INT32_MIN && _integer(o) <= INT32_MAX) {
                    emit(OP_LOADINT, t, _integer(o));
                    return;
                }
                break;
            case OT_FLOAT: {
                int32_t bits;
                memcpy(&bits, &_float(o), 4);
                emit(OP_LOADFLOAT, t, bits);
                return;
            }
            case OT_BOOL:
                emit(OP_LOADBOOL, t, _integer(o));
                return;
            case OT_NULL:
                emit(OP_LOADNULL, t, 0, 1);
                return;
            default:
                break;
        }
        emit(OP_LOADK, t, literal(o));
    }

    void unary(uint8_t op) {
        lexNext();
        prefixed();
        materialize();
        SQInteger s = popTarget();
        SQInteger t = pushTarget();
        emit(op, t, 0, s);
    }

    void factor() {
        _es = ExpState();
        switch (_tok) {
            case TK_STRING_LITERAL: {
                ObjPtr s = _ss->str(_lex.text(), _lex._buf.b.n);
                lexNext();
                loadConst(s);
                return;
            }
            case TK_INTEGER: {
                ObjPtr i(_lex._ival);
                lexNext();
                loadConst(i);
                return;
            }
            case TK_FLOAT: {
                ObjPtr f(_lex._fval);
                lexNext();
                loadConst(f);
                return;
            }
            case TK_TRUE:
            case TK_FALSE:
                loadConst(ObjPtr(_tok == TK_TRUE));
                lexNext();
                return;
            case TK_NULL:
                lexNext();
                loadConst(ObjPtr());
                return;
            case TK_IDENTIFIER:
            case TK_CONSTRUCTOR: {
                ObjPtr name = expectIdent();
                identifier(name);
                return;
            }
            case TK_THIS:
                lexNext();
                pushTarget(0);
                return;
            case TK_BASE:
                lexNext();
                {
                    SQInteger t = pushTarget();
                    emit(OP_GETBASE, t);
                }
                _es.isBase = true;
                return;
            case TK_DOUBLE_COLON: {
                lexNext();
                SQInteger t = pushTarget();
                emit(OP_GETROOT, t);
                ObjPtr name = expectIdent();
                _es.kind = E_OBJ;
                _es.keyk = literal(name);
                return;
            }
            case '(':
                lexNext();
                expression();
                materialize();
                expect(')');
                _es = ExpState();
                return;
            case '[': {
                lexNext();
                SQInteger t = pushTarget();
                SQInteger at = emit(OP_NEWARRAY, t, 0);
                SQInteger n = 0;
                while (_tok != ']') {
                    expression();
                    materialize();
                    SQInteger v = popTarget();
                    emit(OP_APPEND, t, 0, v);
                    n++;
                    if (_tok == ',') lexNext();
                }
                instr(at).b = int32_t(n);
                lexNext();
                return;
            }
            case '{': {
                lexNext();
                SQInteger t = pushTarget();
                emit(OP_NEWTABLE, t);
                tableBody(t, '}', false);
                return;
            }
            case TK_FUNCTION: {
                lexNext();
                functionExpr(_ss->str("unnamed"), false);
                return;
            }
            case TK_CLASS:
                lexNext();
                classExpr();
                return;
            case '-': {
                lexNext();
                if (_tok == TK_INTEGER) {
                    ObjPtr i(-_lex._ival);
                    lexNext();
                    loadConst(i);
                    return;
                }
                if (_tok == TK_FLOAT) {
                    ObjPtr f(-_lex._fval);
                    lexNext();
                    loadConst(f);
                    return;
                }
                prefixed();
                materialize();
                SQInteger s = popTarget();
                SQInteger t = pushTarget();
                emit(OP_NEG, t, 0, s);
                return;
            }
            case '!':
                unary(OP_NOT);
                return;
            case '~':
                unary(OP_BNOT);
                return;
            case TK_TYPEOF:
                unary(OP_TYPEOF);
                return;
            case TK_CLONE:
                unary(OP_CLONE);
                return;
            case TK_RESUME:
                unary(OP_RESUME);
                return;
            case TK_PLUSPLUS:
                preIncrement(1);
                return;
            case TK_MINUSMINUS:
                preIncrement(-1);
                return;
            case TK_DELETE: {
                lexNext();
                prefixed();
                if (_es.kind != E_OBJ) error("can't delete an expression");
                SQInteger key;
                if (_es.keyk >= 0) {
                    key = pushTarget();
                    emit(OP_LOADK, key, _es.keyk);
                }
                key = popTarget();
                SQInteger obj = popTarget();
                SQInteger t = pushTarget();
                emit(OP_DELETE, t, 0, obj, key);
                _es = ExpState();
                return;
            }
            case TK_DELEGATE: {
                lexNext();
                expression();
                materialize();
                expect(':');
                expression();
                materialize();
                SQInteger tbl = popTarget();
                SQInteger del = popTarget();
                SQInteger t = pushTarget();
                emit(OP_DELEGATE, t, 0, del, tbl);
                return;
            }
            case TK_VARGC: {
                lexNext();
                SQInteger t = pushTarget();
                emit(OP_VARGC, t);
                return;
            }
            case TK_VARGV: {
                lexNext();
                expect('[');
                expression();
                materialize();
                expect(']');
                SQInteger i = popTarget();
                SQInteger t = pushTarget();
                emit(OP_GETVARGV, t, 0, i);
                return;
            }
            case '@':
            default:
                error("expression expected");
        }
    }

    void identifier(const ObjPtr& name) {
        SQInteger r = findLocal(_fs, name);
        if (r >= 0) {
            pushTarget(r);
            _es.kind = E_LOCAL;
            return;
        }
        SQInteger f = findFree(_fs, name);
        if (f >= 0) {
            SQInteger t = pushTarget();
            emit(OP_GETFREE, t, f);
            return;
        }
        ObjPtr cval;
        if (type(_ss->_consts) == OT_TABLE && _table(_ss->_consts)->get(name, cval)) {
            if (type(cval) == OT_TABLE) {
                expect('.');
                ObjPtr member = expectIdent();
                ObjPtr v;
                if (!_table(cval)->get(member, v))
                    error("invalid constant [%s.%s]", _string(name)->val(), _string(member)->val());
                cval = v;
            }
            loadConst(cval);
            return;
        }
        pushTarget(0);
        _es.kind = E_OBJ;
        _es.keyk = literal(name);
        _es.fetchroot = true;
    }

    void tableBody(SQInteger t, SQInteger close, bool isClass) {
        while (_tok != close) {
            SQInteger attrs = -1;
            bool isStatic = false;
            if (isClass) {
                if (_tok == TK_ATTR_OPEN) {
                    lexNext();
                    attrs = pushTarget();
                    emit(OP_NEWTABLE, attrs);
                    tableBody(attrs, TK_ATTR_CLOSE, false);
                }
                if (_tok == TK_STATIC) {
                    isStatic = true;
                    lexNext();
                }
            }
            SQInteger key, val;
            if (_tok == TK_FUNCTION) {
                lexNext();
                ObjPtr name = expectIdent();
                key = pushTarget();
                emit(OP_LOADK, key, literal(name));
                functionExpr(name, false);
            } else if (_tok == TK_CONSTRUCTOR && isClass) {
                ObjPtr name = expectIdent();
                key = pushTarget();
                emit(OP_LOADK, key, literal(name));
                functionExpr(name, false);
            } else if (_tok == '[') {
                lexNext();
                expression();
                materialize();
                expect(']');
                key = moveIfLocal();
                expect('=');
                expression();
                materialize();
            } else {
                ObjPtr name = expectIdent();
                key = pushTarget();
                emit(OP_LOADK, key, literal(name));
                expect('=');
                expression();
                materialize();
            }
            val = popTarget();
            key = popTarget();
            if (attrs >= 0) popTarget();
            if (isClass) {
                SQInteger at = emit(OP_NEWSLOTA, t, 0, key, val);
                instr(at).b = int32_t((attrs >= 0 ? attrs : kNoReg) | (isStatic ? 0x100 : 0));
            } else
                emit(OP_NEWSLOT, kNoReg, val, t, key);
            if (_tok == ',' || (isClass && _tok == ';')) lexNext();
        }
        lexNext();
    }

    void classExpr() {
        SQInteger base = -1, attrs = -1;
        if (_tok == TK_EXTENDS) {
            lexNext();
            expression();
            materialize();
            base = topTarget();
        }
        if (_tok == TK_ATTR_OPEN) {
            lexNext();
            attrs = pushTarget();
            emit(OP_NEWTABLE, attrs);
            tableBody(attrs, TK_ATTR_CLOSE, false);
        }
        expect('{');
        if (attrs >= 0) popTarget();
        if (base >= 0) popTarget();
        SQInteger t = pushTarget();
        emit(OP_NEWCLASS, t, 0, base >= 0 ? base : kNoReg, attrs >= 0 ? attrs : kNoReg);
        tableBody(t, '}', true);
    }

    // Parses parameters and body; leaves the closure on a new target.
    void functionExpr(const ObjPtr& name, bool isLambdaBody) {
        expect('(');
        FuncState* parent = _fs;
        FuncState fs(_ss, parent);
        fs.proto->_name = name;
        fs.proto->_source = _ss->str(_source);
        _fs = &fs;
        addLocal(_ss->str("this"));
        SQInteger ndef = 0;
        SQInteger defBase = -1;
        while (_tok != ')') {
            if (_tok == TK_VARPARAMS) {
                fs.proto->_varargs = true;
                lexNext();
                if (_tok != ')') error("expected ')'");
                break;
            }
            ObjPtr pname = expectIdent();
            addLocal(pname);
            fs.proto->_paramNames.push(pname);
            if (_tok == '=') {
                lexNext();
                // default values are evaluated by the enclosing function when the closure is made
                _fs = parent;
                expression();
                materialize();
                SQInteger r = moveIfLocal();
                if (defBase < 0) defBase = r;
                ndef++;
                _fs = &fs;
            } else if (ndef > 0)
                error("expected '='");
            if (_tok == ',')
                lexNext();
            else if (_tok != ')')
                error("expected ')' or ','");
        }
        lexNext();
        fs.proto->_nparams = fs.locals.size();
        fs.proto->_ndefaults = ndef;
        if (_tok == ':') {
            // explicit free variables
            lexNext();
            expect('(');
            while (_tok != ')') {
                ObjPtr fname = expectIdent();
                declareFree(&fs, fname);
                if (_tok == ',')
                    lexNext();
                else if (_tok != ')')
                    error("expected ')' or ','");
            }
            lexNext();
        }
        // body
        SQInteger savedDepth = _depth;
        _depth = 0;
        if (_tok == '{') {
            lexNext();
            while (_tok != '}') {
                if (_tok == TK_EOS) error("expected '}'");
                statement();
                if (_prevTok != '}' && _prevTok != ';') optionalSemicolon();
            }
            lexNext();
        } else
            error("expected '{'");
        _depth = savedDepth;
        finishFunction(fs);
        _fs = parent;
        for (SQInteger i = 0; i < ndef; i++) popTarget();
        SQInteger t = pushTarget();
        SQInteger idx = parent->proto->_functions.size();
        parent->proto->_functions.push(fs.protoObj);
        emit(OP_CLOSURE, t, idx, defBase >= 0 ? defBase : 0, ndef);
        (void)isLambdaBody;
    }

    void finishFunction(FuncState& fs) {
        SQFunctionProto* p = fs.proto;
        SQInteger at = p->_code.size();
        (void)at;
        // implicit 'return null'
        Instr i{OP_RETURN, kNoReg, 0, 0, 0};
        p->_code.push(i);
        while (fs.locals.size() > 0) {
            LocalVar& lv = fs.locals.back();
            p->_locals.push({lv.name, lv.startpc, p->_code.size(), lv.reg});
            fs.locals.pop();
        }
        p->_nfree = fs.frees.size();
        for (SQInteger k = 0; k < fs.frees.size(); k++) {
            p->_freeNames.push(fs.frees[k].name);
        }
        // free variable sources are kept as integer literals after the names
        p->_freeSrc.resize(fs.frees.size());
        for (SQInteger k = 0; k < fs.frees.size(); k++) p->_freeSrc[k] = fs.frees[k].src;
        if (p->_stacksize < p->_nparams + 1) p->_stacksize = p->_nparams + 1;
    }

    // ------------------------------------------------------------ statements
    void statement() {
        if (++_depth > kMaxNesting) error("statement too deeply nested");
        switch (_tok) {
            case ';':
                lexNext();
                break;
            case TK_IF:
                ifStatement();
                break;
            case TK_WHILE:
                whileStatement();
                break;
            case TK_DO:
                doWhileStatement();
                break;
            case TK_FOR:
                forStatement();
                break;
            case TK_FOREACH:
                foreachStatement();
                break;
            case TK_SWITCH:
                switchStatement();
                break;
            case TK_LOCAL:
                localStatement();
                break;
            case TK_RETURN:
            case TK_YIELD: {
                bool isYield = _tok == TK_YIELD;
                if (isYield) _fs->proto->_generator = true;
                lexNext();
                SQInteger reg = kNoReg;
                const SQInteger exprStart = pc();
                if (_tok != ';' && _tok != '}' && _tok != TK_EOS && !_lex._prevNewline) {
                    expression();
                    materialize();
                    reg = popTarget();
                }
                if (!isYield && _fs->traps > 0) emit(OP_POPTRAP, 0, 0, _fs->traps);
                // 'return f(...)' outside any 'try' is a tail call, except in the
                // main function of a script
                SQInteger last = pc() - 1;
                if (!isYield && _fs->parent && reg != kNoReg && last >= exprStart &&
                    instr(last).op == OP_CALL && instr(last).a == reg)
                    instr(last).op = OP_TAILCALL;
                emit(isYield ? OP_YIELD : OP_RETURN, reg);
                break;
            }
            case TK_BREAK: {
                if (_fs->loops.size() == 0) error("'break' has to be in a loop block");
                lexNext();
                LoopInfo* li = _fs->loops.back();
                if (_fs->traps > li->traps) emit(OP_POPTRAP, 0, 0, _fs->traps - li->traps);
                li->breaks.push(emit(OP_JMP));
                break;
            }
            case TK_CONTINUE: {
                LoopInfo* li = nullptr;
                for (SQInteger i = _fs->loops.size() - 1; i >= 0; i--)
                    if (!_fs->loops[i]->isSwitch) {
                        li = _fs->loops[i];
                        break;
                    }
                if (!li) error("'continue' has to be in a loop block");
                lexNext();
                if (_fs->traps > li->traps) emit(OP_POPTRAP, 0, 0, _fs->traps - li->traps);
                li->continues.push(emit(OP_JMP));
                break;
            }
            case TK_FUNCTION:
                functionStatement();
                break;
            case TK_CLASS:
                classStatement();
                break;
            case TK_ENUM:
                enumStatement();
                break;
            case TK_CONST:
                constStatement();
                break;
            case '{': {
                lexNext();
                Scope s = beginScope();
                while (_tok != '}') {
                    if (_tok == TK_EOS) error("expected '}'");
                    statement();
                    if (_prevTok != '}' && _prevTok != ';') optionalSemicolon();
                }
                lexNext();
                endScope(s);
                break;
            }
            case TK_TRY:
                tryStatement();
                break;
            case TK_THROW: {
                lexNext();
                expression();
                materialize();
                emit(OP_THROW, popTarget());
                break;
            }
            default: {
                SQInteger startpc = pc();
                expression();
                materialize();
                discardResult(startpc);
                break;
            }
        }
        if (_fs->targets.size() != 0) error("internal compiler error (targets)");
        _fs->stackTop = nlocals();
        _depth--;
    }

    static uint8_t invertedJump(uint8_t op) {
        switch (op) {
            case OP_JLT:
                return OP_JGE;
            case OP_JGE:
                return OP_JLT;
            case OP_JLE:
                return OP_JGT;
            case OP_JGT:
                return OP_JLE;
            case OP_JEQ:
                return OP_JNE;
            case OP_JNE:
                return OP_JEQ;
            case OP_JLTN:
                return OP_JGEN;
            case OP_JGEN:
                return OP_JLTN;
            case OP_JLEN:
                return OP_JGTN;
            case OP_JGTN:
                return OP_JLEN;
            case OP_JEQN:
                return OP_JNEN;
            case OP_JNEN:
                return OP_JEQN;
            case OP_JLTK:
                return OP_JGEK;
            case OP_JGEK:
                return OP_JLTK;
            case OP_JLEK:
                return OP_JGTK;
            case OP_JGTK:
                return OP_JLEK;
            case OP_JEQK:
                return OP_JNEK;
            case OP_JNEK:
                return OP_JEQK;
            case OP_JLTX:
                return OP_JGEX;
            case OP_JGEX:
                return OP_JLTX;
            case OP_JLEX:
                return OP_JGTX;
            case OP_JGTX:
                return OP_JLEX;
            case OP_JZ:
                return OP_JNZ;
            default:
                return OP_JZ;
        }
    }
    // Emits the jump for a value in r compiled from startpc: taken when the
    // value is false (with whenTrue, when it is true). A closing '!' turns into
    // the opposite jump, and a closing comparison into a compare-and-jump: the
    // fused jumps branch when their relation does not hold, and since every
    // comparison comes down to one three-way result, the opposite relation
    // gives the jump on true.
    SQInteger operandJump(SQInteger startpc, SQInteger r, bool whenTrue) {
        while (pc() > startpc && _fs->lastTarget < pc() && isTemp(r)) {
            const Instr last = instr(pc() - 1);
            if (last.op != OP_NOT || last.a != r) break;
            r = last.c;
            whenTrue = !whenTrue;
            removeInstr(pc() - 1);
        }
        SQFunctionProto* p = _fs->proto;
        if (pc() > startpc && _fs->lastTarget < pc() && isTemp(r)) {
            Instr& last = p->_code[pc() - 1];
            uint8_t fused = 0;
            switch (last.op) {
                case OP_LT:
                    fused = OP_JLT;
                    break;
                case OP_LE:
                    fused = OP_JLE;
                    break;
                case OP_GT:
                    fused = OP_JGT;
                    break;
                case OP_GE:
                    fused = OP_JGE;
                    break;
                case OP_EQ:
                    fused = OP_JEQ;
                    break;
                case OP_NE:
                    fused = OP_JNE;
                    break;
                default:
                    break;
            }
            if (fused && last.a == r) {
                last.op = fused;
                last.b = 0;
                // a constant loaded just before for the right operand moves into the jump
                SQInteger at = pc() - 2;
                if (at >= startpc && _fs->lastTarget < pc() - 1) {
                    const Instr ld = p->_code[at];
                    SQInteger k = -1;
                    bool isImm = false;
                    if (ld.a == last.d && ld.a != last.c && isTemp(ld.a)) {
                        if (ld.op == OP_LOADINT && ld.b >= INT16_MIN && ld.b <= INT16_MAX) {
                            isImm = true;
                            k = uint16_t(int16_t(ld.b));
                        } else if (ld.op == OP_LOADINT)
                            k = literal(ObjPtr(SQInteger(ld.b)));
                        else if (ld.op == OP_LOADK)
                            k = ld.b;
                        else if (ld.op == OP_LOADFLOAT || ld.op == OP_LOADBOOL) {
                            SQFloat f;
                            memcpy(&f, &ld.b, 4);
                            k = literal(ld.op == OP_LOADBOOL ? ObjPtr(ld.b != 0) : ObjPtr(f));
                        }
                    }
                    SQInteger enc;
                    if (k >= 0 && k <= 0xFFFF) {
                        last.op = fused - OP_JLT + (isImm ? OP_JLTN : OP_JLTK);
                        last.d = last.c;
                        setPairOperand(last, uint16_t(k));
                        removeInstr(at);
                    } else if (fused <= OP_JGE && ld.a == last.d && ld.a != last.c && isTemp(ld.a) &&
                               (ld.op == OP_ADDN || ld.op == OP_SUBN) &&
                               encodeOffset(ld.op == OP_SUBN ? OP_SUB : OP_ADD, ld.b, 8, enc)) {
                        // 'i < n - 1': the right operand's constant offset too
                        last.op = fused - OP_JLT + OP_JLTX;
                        last.d = ld.c;
                        last.a = uint8_t(int8_t(enc));
                        removeInstr(at);
                    }
                }
                Instr& j = p->_code[pc() - 1];
                if (whenTrue) j.op = invertedJump(j.op);
                return pc() - 1;
            }
        }
        return emit(whenTrue ? OP_JNZ : OP_JZ, r);
    }
    void patchList(const Vec<SQInteger>& jumps, SQInteger target) {
        for (SQInteger k = 0; k < jumps.size(); k++) patchJumpTo(jumps[k], target);
    }
    // Compiles a condition; the jumps taken when it is false (with whenTrue,
    // when it is true) are added to out, the other outcome falls through. The
    // operands of '&&' and '||' jump on their own truth instead of passing
    // their values along.
    void condition(bool whenTrue, Vec<SQInteger>& out) {
        if (++_depth > kMaxNesting) error("expression too deeply nested");
        Vec<SQInteger> trueJumps, falseJumps;  // operands found true / false so far
        bool chained = false;
        SQInteger startpc;
        for (;;) {
            _es = ExpState();
            startpc = pc();
            bitOr();
            if (_tok != TK_AND && _tok != TK_OR) break;
            materialize();
            SQInteger r = popTarget();
            chained = true;
            bool isAnd = _tok == TK_AND;
            lexNext();  // the jump belongs to the operator's line
            if (isAnd)
                falseJumps.push(operandJump(startpc, r, false));
            else {
                trueJumps.push(operandJump(startpc, r, true));
                patchList(falseJumps, pc());
                falseJumps.clear();
            }
        }
        if (!chained)
            expressionTail(startpc);
        else if (_tok == '?') {
            // only the truth of the chain matters to the ternary
            materialize();
            SQInteger r = popTarget();
            falseJumps.push(operandJump(startpc, r, false));
            patchList(trueJumps, pc());
            trueJumps.clear();
            SQInteger t = pushTarget();
            emit(OP_LOADBOOL, t, 1);
            SQInteger jend = emit(OP_JMP);
            patchList(falseJumps, pc());
            falseJumps.clear();
            emit(OP_LOADBOOL, t, 0);
            patchJump(jend);
            startpc = pc();
            lexNext();
            ternaryRest(startpc);
        } else {
            if (isAssignToken(_tok)) error("can't assign expression");
            materialize();
        }
        _es = ExpState();
        SQInteger r = popTarget();
        out.push(operandJump(startpc, r, whenTrue));
        Vec<SQInteger>& exits = whenTrue ? trueJumps : falseJumps;
        for (SQInteger k = 0; k < exits.size(); k++) out.push(exits[k]);
        patchList(whenTrue ? falseJumps : trueJumps, pc());
        _depth--;
    }
    // The code of a loop condition, kept to be repeated at the bottom of the loop.
    struct CondCode {
        Vec<Instr> code;
        Vec<LineInfo> lines;   // pcs relative to the start of the condition
        Vec<SQInteger> exits;  // the jumps taken when it is false, relative too
        bool alwaysTrue = false;
    };
    CondCode saveCond(SQInteger startpc, const Vec<SQInteger>& exits) {
        CondCode c;
        SQFunctionProto* p = _fs->proto;
        for (SQInteger k = startpc; k < pc(); k++) c.code.push(p->_code[k]);
        // the line the condition starts on, even when its entry precedes it
        SQInteger first = p->_lines.size();
        while (first > 0 && p->_lines[first - 1].pc > startpc) first--;
        c.lines.push({0, first > 0 ? p->_lines[first - 1].line : 0});
        for (SQInteger k = first; k < p->_lines.size(); k++)
            c.lines.push({p->_lines[k].pc - startpc, p->_lines[k].line});
        for (SQInteger k = 0; k < exits.size(); k++) c.exits.push(exits[k] - startpc);
        // 'while (1)', 'while (true)': a constant load tested by the jump
        if (c.code.size() == 2 && c.code[1].op == OP_JZ && c.code[0].a == c.code[1].a &&
            (c.code[0].op == OP_LOADINT || c.code[0].op == OP_LOADBOOL) && c.code[0].b != 0)
            c.alwaysTrue = true;
        return c;
    }
    // Repeats a saved condition so that it branches back to target while it
    // holds and falls through when it fails: its closing jump is reversed, the
    // jumps out on false now leave just past it, and those that skipped the
    // rest of it on true go back to target.
    void emitCondBack(const CondCode& c, SQInteger target) {
        SQFunctionProto* p = _fs->proto;
        SQInteger base = pc();
        for (SQInteger k = 0; k < c.lines.size(); k++) {
            if (c.lines[k].line == _fs->lastLine) continue;
            p->_lines.push({base + c.lines[k].pc, c.lines[k].line});
            _fs->lastLine = c.lines[k].line;
        }
        for (SQInteger k = 0; k < c.code.size(); k++) p->_code.push(c.code[k]);
        SQInteger n = c.code.size(), end = pc();
        for (SQInteger k = 0; k < n - 1; k++) {
            bool exit = false;
            for (SQInteger e = 0; e < c.exits.size(); e++) exit = exit || c.exits[e] == k;
            Instr& j = instr(base + k);
            if (exit)
                patchJumpTo(base + k, end);
            else if (isJump(j.op) && k + 1 + j.b == n)
                j.b = int32_t(target - (base + k) - 1);
        }
        Instr& j = instr(end - 1);
        j.op = invertedJump(j.op);
        j.b = int32_t(target - (end - 1) - 1);
    }
    static bool isJump(uint8_t op) {
        switch (op) {
            case OP_JMP:
            case OP_JZ:
            case OP_JNZ:
                return true;
            default:
                return (op >= OP_JLT && op <= OP_JNE) || (op >= OP_JLTN && op <= OP_JNEK) ||
                       (op >= OP_JLTX && op <= OP_JGEX);
        }
    }

    void ifStatement() {
        lexNext();
        expect('(');
        Vec<SQInteger> j;
        condition(false, j);
        expect(')');
        blockStatement();
        if (_tok == ';') lexNext();
        if (_tok == TK_ELSE) {
            lexNext();
            SQInteger jend = emit(OP_JMP);
            patchList(j, pc());
            blockStatement();
            patchJump(jend);
        } else
            patchList(j, pc());
    }
    void blockStatement() {
        Scope s = beginScope();
        statement();
        endScope(s);
    }
    void beginLoop(LoopInfo& li, bool isSwitch) {
        li.traps = _fs->traps;
        li.isSwitch = isSwitch;
        _fs->loops.push(&li);
    }
    void endLoop(LoopInfo& li, SQInteger continueTarget, SQInteger breakTarget) {
        for (SQInteger i = 0; i < li.breaks.size(); i++) patchJumpTo(li.breaks[i], breakTarget);
        for (SQInteger i = 0; i < li.continues.size(); i++) patchJumpTo(li.continues[i], continueTarget);
        _fs->loops.pop();
    }
    // Loops test their condition at the top once and then at the bottom, where
    // one backward conditional jump per iteration replaces a test and a jump.
    void whileStatement() {
        lexNext();
        SQInteger start = pc();
        _fs->lastTarget = start;
        expect('(');
        Vec<SQInteger> exits;
        condition(false, exits);
        CondCode cond = saveCond(start, exits);
        expect(')');
        if (cond.alwaysTrue) {
            removeInstr(start);
            removeInstr(start);
            exits.clear();
        }
        SQInteger body = pc();
        _fs->lastTarget = body;
        LoopInfo li;
        beginLoop(li, false);
        blockStatement();
        SQInteger cont = pc();
        if (exits.size() > 0) {
            emitCondBack(cond, body);
            patchList(exits, pc());
        } else
            jumpBack(body);
        endLoop(li, cont, pc());
    }
    void doWhileStatement() {
        lexNext();
        SQInteger start = pc();
        _fs->lastTarget = start;
        LoopInfo li;
        beginLoop(li, false);
        blockStatement();
        if (_tok == ';') lexNext();
        expect(TK_WHILE);
        SQInteger cont = pc();
        _fs->lastTarget = cont;
        expect('(');
        Vec<SQInteger> back;
        condition(true, back);
        for (SQInteger k = 0; k < back.size(); k++) instr(back[k]).b = int32_t(start - back[k] - 1);
        expect(')');
        endLoop(li, cont, pc());
    }
    void forStatement() {
        lexNext();
        Scope s = beginScope();
        expect('(');
        if (_tok == TK_LOCAL)
            localStatement();
        else if (_tok != ';') {
            commaExpr();
        }
        expect(';');
        SQInteger condpc = pc();
        _fs->lastTarget = condpc;
        Vec<SQInteger> exits;
        CondCode cond;
        if (_tok != ';') {
            condition(false, exits);
            cond = saveCond(condpc, exits);
            if (cond.alwaysTrue) {
                removeInstr(condpc);
                removeInstr(condpc);
                exits.clear();
            }
        }
        expect(';');
        // the increment is compiled here and moved after the body
        SQInteger incStart = pc();
        SQInteger lineCount = _fs->proto->_lines.size();
        if (_tok != ')') commaExpr();
        expect(')');
        Vec<Instr> inc;
        for (SQInteger i = incStart; i < pc(); i++) inc.push(_fs->proto->_code[i]);
        _fs->proto->_code.resize(incStart);
        _fs->proto->_lines.resize(lineCount);
        _fs->lastLine = -1;
        SQInteger body = pc();
        _fs->lastTarget = body;
        LoopInfo li;
        beginLoop(li, false);
        blockStatement();
        SQInteger cont = pc();
        for (SQInteger i = 0; i < inc.size(); i++) _fs->proto->_code.push(inc[i]);
        if (exits.size() > 0) {
            emitCondBack(cond, body);
            patchList(exits, pc());
        } else
            jumpBack(body);
        endLoop(li, cont, pc());
        endScope(s);
    }
    void commaExpr() {
        for (;;) {
            SQInteger startpc = pc();
            expression();
            materialize();
            discardResult(startpc);
            if (_tok != ',') break;
            lexNext();
        }
    }
    // Drops the value of an expression compiled from startpc whose result is not
    // used: a closing copy of it into a temporary is left out, and so is the
    // copy of the old value a postfix increment of a local keeps. A store into
    // a slot keeps no copy of the stored value.
    // obj[key] = val without a result, key a temporary the instruction just
    // before computed from a constant (see keyProducer): the two become one.
    void foldStoreIndex(SQInteger startpc) {
        const SQInteger n = pc();
        if (n - 2 < startpc || _fs->lastTarget >= n - 1) return;
        const Instr set = instr(n - 1);
        const Instr l = instr(n - 2);
        if (l.a != set.d || !isTemp(set.d) || set.b == set.d || set.c == set.d) return;
        Instr fused;
        if (l.op == OP_LOADINT) {
            fused = Instr{OP_SETI, uint8_t(kNoReg), set.c, uint8_t(set.b), l.b};
        } else if (l.op == OP_ADDN || l.op == OP_SUBN) {
            SQInteger enc;
            if (!encodeOffset(l.op == OP_SUBN ? OP_SUB : OP_ADD, l.b, 32, enc)) return;
            fused = Instr{OP_SETX, uint8_t(set.b), set.c, l.c, int32_t(enc)};
        } else
            return;
        removeInstr(n - 1);
        instr(n - 2) = fused;
    }
    void discardResult(SQInteger startpc) {
        SQInteger r = popTarget();
        if (!isTemp(r)) return;
        SQInteger n = pc();
        if (n - 1 >= startpc && _fs->lastTarget < n && instr(n - 1).op == OP_MOVE && instr(n - 1).a == r) {
            removeInstr(n - 1);
            return;
        }
        if (n - 1 >= startpc && _fs->lastTarget < n && instr(n - 1).a == r &&
            (instr(n - 1).op == OP_SET || instr(n - 1).op == OP_SETK || instr(n - 1).op == OP_SETTHIS ||
             instr(n - 1).op == OP_NEWSLOT)) {
            instr(n - 1).a = kNoReg;
            if (instr(n - 1).op == OP_SET) foldStoreIndex(startpc);
            return;
        }
        if (n - 2 >= startpc && _fs->lastTarget < n - 1 && instr(n - 2).op == OP_MOVE &&
            instr(n - 2).a == r && instr(n - 1).op == OP_ADDI && instr(n - 1).a == instr(n - 2).b &&
            instr(n - 1).c == instr(n - 1).a)
            removeInstr(n - 2);
    }
    void foreachStatement() {
        lexNext();
        expect('(');
        ObjPtr k = expectIdent(), v;
        if (_tok == ',') {
            lexNext();
            v = expectIdent();
        } else {
            v = k;
            k = _ss->str("@INDEX@");
        }
        expect(TK_IN);
        Scope s = beginScope();
        expression();
        materialize();
        expect(')');
        SQInteger c = moveIfLocal();
        declareTopAsLocal(_ss->str("@CONTAINER@"));
        (void)c;
        SQInteger it = pushTarget();
        emit(OP_LOADNULL, it, 0, 1);
        declareTopAsLocal(_ss->str("@ITERATOR@"));
        pushTarget();
        declareTopAsLocal(k);
        pushTarget();
        declareTopAsLocal(v);
        SQInteger loop = emit(OP_FOREACH, c);
        _fs->lastTarget = loop;
        LoopInfo li;
        beginLoop(li, false);
        blockStatement();
        jumpBack(loop);
        patchJump(loop);
        endLoop(li, loop, pc());
        endScope(s);
    }
    void switchStatement() {
        lexNext();
        expect('(');
        Scope outer = beginScope();
        expression();
        materialize();
        expect(')');
        expect('{');
        SQInteger sreg = moveIfLocal();
        declareTopAsLocal(_ss->str("@SWITCH@"));
        LoopInfo li;
        beginLoop(li, true);
        SQInteger skipTest = -1, nextTest = -1;
        bool first = true;
        while (_tok == TK_CASE) {
            lexNext();
            if (!first) skipTest = emit(OP_JMP);
            if (nextTest >= 0) patchJump(nextTest);
            expression();
            materialize();
            SQInteger cv = popTarget();
            SQInteger t = pushTarget();
            emit(OP_EQ, t, 0, sreg, cv);
            popTarget();
            nextTest = emit(OP_JZ, t);
            expect(':');
            if (skipTest >= 0) patchJump(skipTest);
            skipTest = -1;
            Scope s = beginScope();
            while (_tok != TK_CASE && _tok != TK_DEFAULT && _tok != '}') {
                if (_tok == TK_EOS) error("expected '}'");
                statement();
                if (_prevTok != '}' && _prevTok != ';') optionalSemicolon();
            }
            endScope(s);
            first = false;
        }
        if (_tok == TK_DEFAULT) {
            lexNext();
            expect(':');
            if (nextTest >= 0) {
                SQInteger j = emit(OP_JMP);
                patchJump(nextTest);
                nextTest = -1;
                patchJump(j);
            }
            Scope s = beginScope();
            while (_tok != '}') {
                if (_tok == TK_EOS) error("expected '}'");
                statement();
                if (_prevTok != '}' && _prevTok != ';') optionalSemicolon();
            }
            endScope(s);
        }
        expect('}');
        if (nextTest >= 0) patchJump(nextTest);
        endLoop(li, 0, pc());
        endScope(outer);
    }
    void localStatement() {
        lexNext();
        if (_tok == TK_FUNCTION) {
            lexNext();
            ObjPtr name = expectIdent();
            functionExpr(name, false);
            declareTopAsLocal(name);
            return;
        }
        for (;;) {
            ObjPtr name = expectIdent();
            if (_tok == '=') {
                lexNext();
                expression();
                materialize();
                SQInteger r = topTarget();
                if (r != nlocals()) {
                    popTarget();
                    SQInteger t = pushTarget();
                    emit(OP_MOVE, t, r);
                }
            } else {
                SQInteger t = pushTarget();
                emit(OP_LOADNULL, t, 0, 1);
            }
            declareTopAsLocal(name);
            if (_tok != ',') break;
            lexNext();
        }
    }
    // Parses "a.b.c" or "a::b" naming a slot; leaves object target and returns key literal.
    SQInteger slotPath(ObjPtr& lastName) {
        ObjPtr name = expectIdent();
        if (_tok != '.' && _tok != TK_DOUBLE_COLON) {
            pushTarget(0);
            lastName = name;
            return literal(name);
        }
        identifier(name);
        materialize();
        for (;;) {
            lexNext();  // '.' or '::'
            name = expectIdent();
            if (_tok != '.' && _tok != TK_DOUBLE_COLON) break;
            SQInteger obj = popTarget();
            SQInteger t = pushTarget();
            emit(OP_GETK, t, literal(name), obj);
        }
        lastName = name;
        return literal(name);
    }
    void functionStatement() {
        lexNext();
        ObjPtr name;
        SQInteger k = slotPath(name);
        SQInteger key = pushTarget();
        emit(OP_LOADK, key, k);
        functionExpr(name, false);
        SQInteger val = popTarget();
        key = popTarget();
        SQInteger obj = popTarget();
        emit(OP_NEWSLOT, kNoReg, val, obj, key);
    }
    void classStatement() {
        lexNext();
        ObjPtr name;
        SQInteger k = slotPath(name);
        SQInteger key = pushTarget();
        emit(OP_LOADK, key, k);
        classExpr();
        SQInteger val = popTarget();
        key = popTarget();
        SQInteger obj = popTarget();
        emit(OP_NEWSLOT, kNoReg, val, obj, key);
    }
    ObjPtr constValue() {
        bool neg = false;
        if (_tok == '-') {
            neg = true;
            lexNext();
        }
        ObjPtr v;
        switch (_tok) {
            case TK_INTEGER:
                v = ObjPtr(neg ? -_lex._ival : _lex._ival);
                break;
            case TK_FLOAT:
                v = ObjPtr(neg ? -_lex._fval : _lex._fval);
                break;
            case TK_STRING_LITERAL:
                if (neg) error("scalar expected : integer,float or string");
                v = _ss->str(_lex.text(), _lex._buf.b.n);
                break;
            case TK_TRUE:
            case TK_FALSE:
                if (neg) error("scalar expected : integer,float or string");
                v = ObjPtr(_tok == TK_TRUE);
                break;
            default:
                error("scalar expected : integer,float or string");
        }
        lexNext();
        return v;
    }
    SQTable* constTable() {
        if (type(_ss->_consts) != OT_TABLE) error("the constant table is not a table");
        return _table(_ss->_consts);
    }
    void constStatement() {
        lexNext();
        ObjPtr name = expectIdent();
        expect('=');
        ObjPtr v = constValue();
        optionalSemicolon();
        constTable()->newSlot(name, v);
    }
    void enumStatement() {
        lexNext();
        ObjPtr name = expectIdent();
        expect('{');
        SQTable* t = make<SQTable>(_ss);
        ObjPtr tobj(OT_TABLE, t);
        SQInteger next = 0;
        while (_tok != '}') {
            ObjPtr key = expectIdent();
            ObjPtr val;
            if (_tok == '=') {
                lexNext();
                val = constValue();
                if (type(val) == OT_INTEGER) next = _integer(val) + 1;
            } else
                val = ObjPtr(next++);
            t->newSlot(key, val);
            if (_tok == ',') lexNext();
        }
        lexNext();
        constTable()->newSlot(name, tobj);
    }
    void tryStatement() {
        lexNext();
        SQInteger exReg = _fs->stackTop;
        growTo(exReg);
        SQInteger trap = emit(OP_PUSHTRAP, exReg);
        _fs->traps++;
        blockStatement();
        _fs->traps--;
        emit(OP_POPTRAP, 0, 0, 1);
        SQInteger jend = emit(OP_JMP);
        patchJump(trap);
        expect(TK_CATCH);
        expect('(');
        ObjPtr name = expectIdent();
        expect(')');
        Scope s = beginScope();
        SQInteger r = pushTarget();
        if (r != exReg) error("internal compiler error (catch)");
        declareTopAsLocal(name);
        blockStatement();
        endScope(s);
        patchJump(jend);
    }
};

}  // namespace

bool compile(SQVM* v, SQLEXREADFUNC read, SQUserPointer up, const char* source, bool raiseerror,
             ObjPtr& outClosure) {
    Compiler c(v, read, up, source);
    return c.run(outClosure, raiseerror);
}

}  // namespace sqi
