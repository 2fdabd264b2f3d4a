#include "CScriptMinifier.h"

namespace {

inline bool IsWordChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || c == u'_' || c == u'.';
}

inline bool IsWhite(char16_t c) { return c >= 1 && c <= 32; }

// Tokens after which a line break cannot change the meaning of the script:
// no multi-character operator, postfix ++/-- or restricted word ends there.
inline bool IsSafeBreakAfter(char16_t c)
{
    return c == u';' || c == u',' || c == u'{' || c == u'}' || c == u'(' || c == u'[';
}

} // namespace

void CScriptMinifier::Feed(QStringView text, QString& out)
{
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (m_state == State::Word) {
            const qsizetype start = i;
            while (i < n && IsWordChar(s[i]))
                ++i;
            const QStringView part(s + start, i - start);
            if (i == n) {
                m_token += part;      // the word may go on in the next call
                return;
            }
            m_state = State::Between;
            if (m_token.isEmpty()) {
                EmitToken(part, Kind::Word, out);
            } else {
                m_token += part;
                EmitToken(m_token, Kind::Word, out);
                m_token.resize(0);
            }
            continue;                 // s[i] starts the next token
        }
        if (m_state == State::String) {
            const qsizetype start = i;
            bool closed = false;
            bool ended = false;       // cut short by a NUL
            for (; i < n; ++i) {
                const char16_t c = s[i];
                if (c == 0) {
                    ended = true;
                    break;
                }
                if (m_escaped) {
                    m_escaped = false;
                } else if (c == u'\\') {
                    m_escaped = true;
                } else if (c == m_quote.unicode()) {
                    closed = true;
                    ++i;
                    break;
                }
            }
            m_token += QStringView(s + start, i - start);
            if (!closed && !ended)
                return;
            m_state = State::Between;
            EmitToken(m_token, Kind::String, out);
            m_token.resize(0);
            if (ended)
                ++i;                  // the NUL itself is consumed
            continue;
        }

        const char16_t c = s[i];
        if (c == 0) {
            ++i;
        } else if (IsWhite(c)) {
            m_whiteSinceToken = true;
            ++i;
        } else if (IsWordChar(c)) {
            m_state = State::Word;
        } else if (c == u'"' || c == u'\'') {
            m_state = State::String;
            m_quote = QChar(c);
            m_escaped = false;
            m_token = QChar(c);
            ++i;
        } else {
            // One punctuation token; a surrogate pair stays together so a line
            // break never splits a character.
            qsizetype len = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
                len = 2;
            EmitToken(QStringView(s + i, len), Kind::Punct, out);
            i += len;
        }
    }
}

void CScriptMinifier::EndToken(QString& out)
{
    EmitPending(out);
}

void CScriptMinifier::Finish(QString& out)
{
    EmitPending(out);
    WriteLine(m_line, out);
    m_line.resize(0);
    m_safeBreak = -1;
}

void CScriptMinifier::EmitPending(QString& out)
{
    if (m_state == State::Between)
        return;
    const Kind kind = m_state == State::Word ? Kind::Word : Kind::String;
    m_state = State::Between;
    EmitToken(m_token, kind, out);
    m_token.resize(0);
}

void CScriptMinifier::EmitToken(QStringView token, Kind kind, QString& out)
{
    if (kind == Kind::Word && m_lastKind == Kind::Word) {
        Append(u" ", true, out);
    } else if (kind == Kind::Punct && m_lastKind == Kind::Punct && m_whiteSinceToken) {
        // "a - -b" must not become "a--b", nor "a / /b/" a comment.
        const char16_t prev = m_lastPunct.unicode();
        const char16_t c = token[0].unicode();
        if ((prev == c && (c == u'+' || c == u'-')) || (prev == u'/' && (c == u'/' || c == u'*')))
            Append(u" ", true, out);
    }
    Append(token, false, out);
    m_lastKind = kind;
    m_whiteSinceToken = false;
    if (kind == Kind::Punct) {
        m_lastPunct = token[0];
        if (IsSafeBreakAfter(token[0].unicode()))
            m_safeBreak = m_line.size();
    }
}

void CScriptMinifier::Append(QStringView token, bool isSpace, QString& out)
{
    while (!m_line.isEmpty() && m_line.size() + token.size() > kMaxLine)
        BreakLine(token.size(), out);
    if (isSpace && m_line.isEmpty())
        return;                       // a line never starts with a space
    m_line += token;
}

void CScriptMinifier::BreakLine(qsizetype nextTokenSize, QString& out)
{
    // Break after the last safe token and carry the rest into the next line,
    // when the rest and the next token fit there; otherwise the whole line goes.
    if (m_safeBreak > 0 && m_safeBreak < m_line.size()
        && m_line.size() - m_safeBreak + nextTokenSize <= kMaxLine) {
        WriteLine(QStringView(m_line).left(m_safeBreak), out);
        m_line.remove(0, m_safeBreak);
    } else {
        WriteLine(m_line, out);
        m_line.resize(0);
    }
    m_safeBreak = -1;
}

void CScriptMinifier::WriteLine(QStringView line, QString& out)
{
    if (line.endsWith(u' '))
        line.chop(1);
    if (line.isEmpty())
        return;
    out += line;
    out += u"\r\n";
}
