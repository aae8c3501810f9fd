#pragma once
// The loop both tokenizers share. A source hands each pair of the file to
// the builder and tells how far into the file it is; the loop reports
// progress and ends the read, keeping only whole records when it stops
// early. A source offers:
//   std::size_t Offset() const;
//   bool Feed(DrawingBuilder&, DrawingBuilder::Step&);  // false: the read stops here
//   ScanResult Stopped();      // why it stopped
//   ScanResult NotDxf() const;  // why the pair just fed shows the file is no DXF
// Feed runs once a pair, so it says "stop" with a flag and keeps the reason
// (a text) aside for the rare case.

#include "reader/DrawingBuilder.h"
#include "reader/Progress.h"
#include "reader/Scanners.h"

namespace vantorel::detail {

template <class Source>
ScanResult ReadPairs(Source& source, DrawingBuilder& builder, ProgressReporter& progress,
                     std::size_t progressBase) {
    for (;;) {
        progress.Update(progressBase + source.Offset());
        DrawingBuilder::Step step = DrawingBuilder::Step::kGoOn;
        if (!source.Feed(builder, step)) {
            builder.Abort();
            return source.Stopped();
        }
        if (step == DrawingBuilder::Step::kEndOfFile) {
            builder.Finish();
            progress.Complete();
            return {};
        }
        if (step == DrawingBuilder::Step::kNotDxf) return source.NotDxf();
    }
}

}  // namespace vantorel::detail
