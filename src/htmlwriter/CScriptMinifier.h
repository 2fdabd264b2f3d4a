#pragma once

#include <QString>
#include <QStringView>

// Squeezes the generated page script as it is written: white space between
// tokens is dropped (a single space survives only between two words), and the
// tokens are gathered into lines of at most kMaxLine characters.
//
// Tokens: a word is a run of [A-Za-z0-9_.] (so "x.moveTo" and "0.5" are one
// word); a string runs from a quote to the next unescaped quote of the same
// kind and is kept unchanged; every other character is a punctuation token of
// its own. Characters 1-32 are white space; a NUL ends the current token.
//
// Completed lines, each ending in "\r\n", are appended to the `out` string the
// caller passes in.
class CScriptMinifier
{
public:
    static constexpr qsizetype kMaxLine = 1000;

    // Tokenizes `text`, appending every line completed on the way to `out`.
    void Feed(QStringView text, QString& out);
    // Ends the token in progress (the same as feeding a NUL).
    void EndToken(QString& out);
    // Ends the token in progress and writes the pending line, if any.
    void Finish(QString& out);

private:
    enum class State { Between, Word, String };
    enum class Kind { None, Word, String, Punct };

    void EmitPending(QString& out);
    void EmitToken(QStringView token, Kind kind, QString& out);
    void Append(QStringView token, bool isSpace, QString& out);
    void BreakLine(qsizetype nextTokenSize, QString& out);
    static void WriteLine(QStringView line, QString& out);

    State m_state = State::Between;
    Kind m_lastKind = Kind::None;
    QChar m_lastPunct;            // last punctuation character emitted
    bool m_whiteSinceToken = false;
    QChar m_quote;                // quote that opened the current string
    bool m_escaped = false;       // odd run of backslashes inside a string
    QString m_token;              // word or string in progress
    QString m_line;               // current output line
    // Length of m_line up to the last token after which a line break can never
    // change what the script means (";", ",", "{", "}", "(", "["), or -1.
    qsizetype m_safeBreak = -1;
};
