/*
 * Keeps one process-wide sink, created on first use, and passes notices to it when one is bound.
 */
#include "shell/core/Notice.h"

namespace {

TNoticeSink& Sink()
{
    static TNoticeSink sink;
    return sink;
}

}  // namespace

TNoticeSink SetNoticeSink(TNoticeSink sink)
{
    TNoticeSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

void ShowNotice(const QString& caption, const QString& text)
{
    if (Sink())
        Sink()(caption, text);
}
