#include "squirrel/sqlexer.h"

#include <cstdlib>

namespace sqi {

namespace {
struct Keyword {
    const char* name;
    SQInteger tok;
};
const Keyword kKeywords[] = {
    {"base", TK_BASE},
    {"break", TK_BREAK},
    {"case", TK_CASE},
    {"catch", TK_CATCH},
    {"class", TK_CLASS},
    {"clone", TK_CLONE},
    {"continue", TK_CONTINUE},
    {"const", TK_CONST},
    {"default", TK_DEFAULT},
    {"delegate", TK_DELEGATE},
    {"delete", TK_DELETE},
    {"do", TK_DO},
    {"else", TK_ELSE},
    {"enum", TK_ENUM},
    {"extends", TK_EXTENDS},
    {"false", TK_FALSE},
    {"for", TK_FOR},
    {"foreach", TK_FOREACH},
    {"function", TK_FUNCTION},
    {"if", TK_IF},
    {"in", TK_IN},
    {"instanceof", TK_INSTANCEOF},
    {"local", TK_LOCAL},
    {"null", TK_NULL},
    {"parent", TK_PARENT},
    {"resume", TK_RESUME},
    {"return", TK_RETURN},
    {"static", TK_STATIC},
    {"switch", TK_SWITCH},
    {"this", TK_THIS},
    {"throw", TK_THROW},
    {"true", TK_TRUE},
    {"try", TK_TRY},
    {"typeof", TK_TYPEOF},
    {"vargc", TK_VARGC},
    {"vargv", TK_VARGV},
    {"while", TK_WHILE},
    {"yield", TK_YIELD},
    {"constructor", TK_CONSTRUCTOR},
};

bool isIdStart(SQInteger c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(SQInteger c) { return c >= '0' && c <= '9'; }
bool isHex(SQInteger c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
SQInteger hexVal(SQInteger c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}
}  // namespace

const char* Lexer::tokenText(SQInteger tok) {
    for (const Keyword& k : kKeywords)
        if (k.tok == tok) return k.name;
    switch (tok) {
        case TK_EOS:
            return "end of script";
        case TK_IDENTIFIER:
            return "identifier";
        case TK_STRING_LITERAL:
            return "string";
        case TK_INTEGER:
            return "integer";
        case TK_FLOAT:
            return "float";
        case TK_EQ:
            return "==";
        case TK_NE:
            return "!=";
        case TK_LE:
            return "<=";
        case TK_GE:
            return ">=";
        case TK_AND:
            return "&&";
        case TK_OR:
            return "||";
        case TK_NEWSLOT:
            return "<-";
        case TK_DOUBLE_COLON:
            return "::";
        case TK_ATTR_CLOSE:
            return "/>";
        case TK_VARPARAMS:
            return "...";
    }
    return nullptr;
}

bool Lexer::readString(SQInteger delim, bool verbatim) {
    next();
    for (;;) {
        if (_cur == 0) {
            _err = "unfinished string";
            return false;
        }
        if (_cur == delim) {
            next();
            if (verbatim && _cur == '"') {
                _buf.addc('"');
                next();
                continue;
            }
            break;
        }
        if (_cur == '\n') {
            if (!verbatim) {
                _err = "newline in a constant";
                return false;
            }
            _buf.addc('\n');
            next();
            continue;
        }
        if (_cur == '\\' && !verbatim) {
            next();
            char c;
            switch (_cur) {
                case 't':
                    c = '\t';
                    break;
                case 'a':
                    c = '\a';
                    break;
                case 'b':
                    c = '\b';
                    break;
                case 'n':
                    c = '\n';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case 'v':
                    c = '\v';
                    break;
                case 'f':
                    c = '\f';
                    break;
                case '0':
                    c = '\0';
                    break;
                case '\\':
                    c = '\\';
                    break;
                case '"':
                    c = '"';
                    break;
                case '\'':
                    c = '\'';
                    break;
                case 'x': {
                    next();
                    if (!isHex(_cur)) {
                        _err = "hexadecimal number expected";
                        return false;
                    }
                    SQInteger v = 0;
                    for (int i = 0; i < 2 && isHex(_cur); i++) {
                        v = v * 16 + hexVal(_cur);
                        next();
                    }
                    _buf.addc(char(v));
                    continue;
                }
                default:
                    _err = "unrecognised escaper char";
                    return false;
            }
            _buf.addc(c);
            next();
            continue;
        }
        _buf.addc(char(_cur));
        next();
    }
    if (delim == '\'') {
        if (_buf.b.n != 1) {
            _err = "invalid character";
            return false;
        }
        _tok = TK_INTEGER;
        _ival = (unsigned char)_buf.b.d[0];
        return true;
    }
    _tok = TK_STRING_LITERAL;
    return true;
}

bool Lexer::lex() {
    _prevNewline = false;
    for (;;) {
        _tokLine = _line;
        _tokCol = _col;
        _buf.b.n = 0;
        switch (_cur) {
            case 0:
                _tok = TK_EOS;
                return true;
            case '\n':
                _prevNewline = true;
                next();
                continue;
            case ' ':
            case '\t':
            case '\r':
            case '\f':
            case '\v':
                next();
                continue;
            case '#':
                while (_cur != '\n' && _cur != 0) next();
                continue;
            case '/':
                next();
                if (_cur == '/') {
                    while (_cur != '\n' && _cur != 0) next();
                    continue;
                }
                if (_cur == '*') {
                    next();
                    for (;;) {
                        if (_cur == 0) {
                            _err = "missing \"*/\" in comment";
                            return false;
                        }
                        if (_cur == '*') {
                            next();
                            if (_cur == '/') {
                                next();
                                break;
                            }
                            continue;
                        }
                        if (_cur == '\n') _prevNewline = true;
                        next();
                    }
                    continue;
                }
                if (_cur == '=') {
                    next();
                    _tok = TK_DIVEQ;
                    return true;
                }
                if (_cur == '>') {
                    next();
                    _tok = TK_ATTR_CLOSE;
                    return true;
                }
                _tok = '/';
                return true;
            case '=':
                next();
                if (_cur == '=') {
                    next();
                    _tok = TK_EQ;
                } else
                    _tok = '=';
                return true;
            case '<':
                next();
                if (_cur == '=') {
                    next();
                    if (_cur == '>') {
                        next();
                        _tok = TK_3WAYSCMP;
                    } else
                        _tok = TK_LE;
                } else if (_cur == '-') {
                    next();
                    _tok = TK_NEWSLOT;
                } else if (_cur == '<') {
                    next();
                    _tok = TK_SHIFTL;
                } else if (_cur == '/') {
                    next();
                    _tok = TK_ATTR_OPEN;
                } else
                    _tok = '<';
                return true;
            case '>':
                next();
                if (_cur == '=') {
                    next();
                    _tok = TK_GE;
                } else if (_cur == '>') {
                    next();
                    if (_cur == '>') {
                        next();
                        _tok = TK_USHIFTR;
                    } else
                        _tok = TK_SHIFTR;
                } else
                    _tok = '>';
                return true;
            case '!':
                next();
                if (_cur == '=') {
                    next();
                    _tok = TK_NE;
                } else
                    _tok = '!';
                return true;
            case '@':
                next();
                if (_cur != '"') {
                    _tok = '@';
                    return true;
                }
                return readString('"', true);
            case '"':
            case '\'':
                return readString(_cur, false);
            case '{':
            case '}':
            case '(':
            case ')':
            case '[':
            case ']':
            case ';':
            case ',':
            case '?':
            case '^':
            case '~':
                _tok = _cur;
                next();
                return true;
            case '.':
                next();
                if (_cur != '.') {
                    _tok = '.';
                    return true;
                }
                next();
                if (_cur != '.') {
                    _err = "invalid token '..'";
                    return false;
                }
                next();
                _tok = TK_VARPARAMS;
                return true;
            case '&':
                next();
                if (_cur == '&') {
                    next();
                    _tok = TK_AND;
                } else
                    _tok = '&';
                return true;
            case '|':
                next();
                if (_cur == '|') {
                    next();
                    _tok = TK_OR;
                } else
                    _tok = '|';
                return true;
            case ':':
                next();
                if (_cur == ':') {
                    next();
                    _tok = TK_DOUBLE_COLON;
                } else
                    _tok = ':';
                return true;
            case '*':
                next();
                if (_cur == '=') {
                    next();
                    _tok = TK_MULEQ;
                } else
                    _tok = '*';
                return true;
            case '%':
                next();
                if (_cur == '=') {
                    next();
                    _tok = TK_MODEQ;
                } else
                    _tok = '%';
                return true;
            case '-':
                next();
                if (_cur == '=') {
                    next();
                    _tok = TK_MINUSEQ;
                } else if (_cur == '-') {
                    next();
                    _tok = TK_MINUSMINUS;
                } else
                    _tok = '-';
                return true;
            case '+':
                next();
                if (_cur == '=') {
                    next();
                    _tok = TK_PLUSEQ;
                } else if (_cur == '+') {
                    next();
                    _tok = TK_PLUSPLUS;
                } else
                    _tok = '+';
                return true;
            default:
                if (isDigit(_cur)) {
                    bool isFloat = false;
                    if (_cur == '0') {
                        _buf.addc('0');
                        next();
                        if (_cur == 'x' || _cur == 'X') {
                            next();
                            if (!isHex(_cur)) {
                                _err = "expected hex number";
                                return false;
                            }
                            SQUnsignedInteger v = 0;
                            int digits = 0;
                            while (isHex(_cur)) {
                                v = v * 16 + hexVal(_cur);
                                if (++digits > 16) {
                                    _err = "too many digits for an Hex number";
                                    return false;
                                }
                                next();
                            }
                            _ival = SQInteger(v);
                            _tok = TK_INTEGER;
                            return true;
                        }
                        if (_cur >= '0' && _cur <= '7') {
                            // a leading 0 makes an octal integer
                            SQUnsignedInteger v = 0;
                            while (_cur >= '0' && _cur <= '7') {
                                v = v * 8 + SQUnsignedInteger(_cur - '0');
                                next();
                            }
                            if (isDigit(_cur)) {
                                _err = "invalid octal number";
                                return false;
                            }
                            _ival = SQInteger(v);
                            _tok = TK_INTEGER;
                            return true;
                        }
                    }
                    while (isDigit(_cur)) {
                        _buf.addc(char(_cur));
                        next();
                    }
                    if (_cur == '.') {
                        isFloat = true;
                        _buf.addc('.');
                        next();
                        while (isDigit(_cur)) {
                            _buf.addc(char(_cur));
                            next();
                        }
                    }
                    if (_cur == 'e' || _cur == 'E') {
                        isFloat = true;
                        _buf.addc('e');
                        next();
                        if (_cur == '+' || _cur == '-') {
                            _buf.addc(char(_cur));
                            next();
                        }
                        if (!isDigit(_cur)) {
                            _err = "exponent expected";
                            return false;
                        }
                        while (isDigit(_cur)) {
                            _buf.addc(char(_cur));
                            next();
                        }
                    }
                    if (isFloat) {
                        _fval = SQFloat(strtod(_buf.c_str(), nullptr));
                        _tok = TK_FLOAT;
                    } else {
                        SQUnsignedInteger v = 0;
                        for (const char* p = _buf.c_str(); *p; p++) v = v * 10 + SQUnsignedInteger(*p - '0');
                        _ival = SQInteger(v);
                        _tok = TK_INTEGER;
                    }
                    return true;
                }
                if (isIdStart(_cur)) {
                    while (isIdStart(_cur) || isDigit(_cur)) {
                        _buf.addc(char(_cur));
                        next();
                    }
                    const char* t = _buf.c_str();
                    _tok = TK_IDENTIFIER;
                    for (const Keyword& k : kKeywords)
                        if (strcmp(k.name, t) == 0) {
                            _tok = k.tok;
                            break;
                        }
                    return true;
                }
                _err = "unexpected character";
                return false;
        }
    }
}

}  // namespace sqi
