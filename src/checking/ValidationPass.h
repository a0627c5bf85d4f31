#pragma once
#include "checking/CheckSession.h"
#include "format/PaymentFileReader.h"

#include <functional>
#include <memory>
#include <span>
#include <string>

namespace tallivo {

// The field-level check of a payment file: every line to its record check, the
// cross-record totals compared, every finding a row of the error layout. The outcome
// is s.ctx.dataValid. The lines are read in the given form (the seal validates the file
// as its normalisation leaves it).
void ValidatePaymentFile(CheckSession& s, const std::string& path, LineForm form = LineForm::AsInFile);

// The same pass over lines from another source. The addAccBatchError row it builds is
// not written: the caller flushes s.accountRow when the pass's findings become the
// command's, or has it forget them.
void RunValidationPass(CheckSession& s, LineSource& lines);

// The lines of a file from one cut to the next (or to its end), for RunValidationPassInParts.
struct LaterPart
{
    LineSource& lines; // the part's lines, numbered from 1; taken on a thread of its own
    // Asked once the lines before the cut have ended: false when the text ended before the
    // cut (a Ctrl-Z byte), so that this part and those after it are not of it. Once it was
    // asked, the part before has its LineNumber at the number of its lines.
    std::function<bool()> follows;
    // The same lines once more (for a part whose check must be done again).
    std::function<std::unique_ptr<LineSource>()> again;
};

// The same pass over a file read as parts at once: the lines before the first cut on this
// thread, each later part (from a cut, best a debit record) on a thread of its own. Its
// findings, values and row are exactly those of RunValidationPass over all the lines in
// order.
void RunValidationPassInParts(CheckSession& s, LineSource& first, std::span<const LaterPart> later);

} // namespace tallivo
