// Throughput of the page-script path: path statements through the minifier,
// line assembly and UTF-8 encoding into memory.
#include "htmlwriter/CHtmlGenContext.h"
#include "htmlwriter/CHtmlOutputFile.h"

#include <QBuffer>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

constexpr int kStatements = 100000;

// Preformatted statements written as script text: the minifier alone.
void BM_MinifyPathStatements(benchmark::State& state)
{
    QString script;
    for (int i = 0; i < kStatements; ++i) {
        script += (i % 2 ? u"x.lineTo(" : u"x.moveTo(") + QString::number(i * 0.37, 'f', 2)
                + u", " + QString::number(i % 977 - 300.5, 'f', 1) + u");\r\n";
    }
    const qsizetype inputBytes = script.toUtf8().size();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CHtmlOutputFile file(buffer);
        // Statement by statement, as the emitters hand them over.
        qsizetype start = 0;
        while (start < script.size()) {
            const qsizetype end = script.indexOf(u'\n', start) + 1;
            file.WriteScript(QStringView(script).sliced(start, end - start));
            start = end;
        }
        if (!file.Close())
            state.SkipWithError("the script could not be written");
        benchmark::DoNotOptimize(buffer.data().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * inputBytes);
}
BENCHMARK(BM_MinifyPathStatements)->Unit(benchmark::kMillisecond);

// The same statements made by the path emitters (number formatting included).
void BM_EmitPathStatements(benchmark::State& state)
{
    qint64 outputBytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CHtmlOutputFile file(buffer);
        CHtmlGenContext x(file, QStringLiteral("c"), std::nullopt);
        for (int i = 0; i < kStatements; ++i) {
            const QPointF p(i * 0.37, i % 977 - 300.5);
            if (i % 2)
                x.LineTo(p);
            else
                x.MoveTo(p);
        }
        if (!file.Close())
            state.SkipWithError("the script could not be written");
        outputBytes = buffer.data().size();
        benchmark::DoNotOptimize(outputBytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * outputBytes);
}
BENCHMARK(BM_EmitPathStatements)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
