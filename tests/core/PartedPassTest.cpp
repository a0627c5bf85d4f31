// The pass over a file read as parts at once must give exactly what one pass in order
// gives: the same rows, values, addAccBatchError row and error, wherever the file is cut
// and whatever the records around the cut hold.
#include "../../bench/PaymentFileGenerator.h"

#include "RecordBuilder.h"
#include "TestFiles.h"
#include "checking/AccountRowStore.h"
#include "checking/ValidationPass.h"
#include "common/AppError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

using namespace tallivo;

namespace {

// Serves the lines from index from up to, but not including, to of a shared vector as a
// LineSource. It keeps a reference to the vector, so the vector must outlive it. Reading ends at
// to even when the vector goes on.
class VectorLines final : public LineSource
{
public:
    VectorLines(const std::vector<std::string>& lines, std::size_t from, std::size_t to)
        : m_lines(lines), m_from(from), m_next(from), m_to(to)
    {
    }
    bool Next(PaymentLine& line) override
    {
        if (m_next == m_to)
            return false;
        line.text = m_lines[m_next];
        line.length = line.text.size();
        ++m_next;
        return true;
    }
    // Counts from the part's own start: for a part beginning at index 50, after two lines have
    // been read this returns 2.
    std::uint64_t LineNumber() const override { return m_next - m_from; }

private:
    const std::vector<std::string>& m_lines;
    std::size_t m_from;
    std::size_t m_next;
    std::size_t m_to;
};

// Everything one check leaves behind. The defaulted == compares each member, so any difference
// fails the comparison: in rows, context, pass line, status, findings flag, the account row's
// values or error text.
struct Outcome
{
    std::vector<std::string> rows;
    CheckContext ctx;
    std::uint64_t passLine = 0;
    std::string status;
    bool findings = false;
    std::string account;
    std::string nameEn;
    std::string nameTh;
    std::string error;

    bool operator==(const Outcome&) const = default;
};

// One check of the lines, cut at the given lines (none: in one pass), of which the parts
// after the first `following` later parts do not follow; after an earlier pass that left
// its values and row, or after none.
Outcome Check(const std::vector<std::string>& lines, std::vector<std::size_t> cuts, bool afterAnother,
              std::size_t following = SIZE_MAX)
{
    test::CheckFixture fx;
    MemoryAccountRow row;
    // Seeds the row and context as an earlier pass would have left them, so values carried into a
    // pass are compared too.
    if (afterAnother) {
        row.StartRow("1112223334");
        row.SetNames("EARLIER PAYEE", "");
        fx.s.ctx.currentProduct = "PAY";
        fx.s.ctx.companyId = "EARLIER";
        fx.s.ctx.creditAmountSum = 12.5;
    }
    fx.s.accountRow = &row;
    Outcome out;
    try {
        if (cuts.empty()) {
            VectorLines all(lines, 0, lines.size());
            RunValidationPass(fx.s, all);
        } else {
            std::sort(cuts.begin(), cuts.end());
            cuts.push_back(lines.size());
            VectorLines first(lines, 0, cuts.front());
            std::vector<std::unique_ptr<VectorLines>> parts;
            std::vector<LaterPart> later;
            for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
                // parts holds unique_ptrs, so a part's object does not move when the vector grows.
                // The reference captured below stays valid.
                VectorLines& before = i == 0 ? first : *parts.back();
                parts.push_back(std::make_unique<VectorLines>(lines, cuts[i], cuts[i + 1]));
                // The second callable drains the part before, then returns i < following. With the
                // default SIZE_MAX every later part follows, and with 0 none does. The third
                // callable makes a fresh reader over the same range.
                later.push_back({*parts.back(),
                                 [&before, i, following] { // the part before is read to its end
                                     PaymentLine line;
                                     while (before.Next(line)) {
                                     }
                                     return i < following;
                                 },
                                 [&lines, from = cuts[i], to = cuts[i + 1]] {
                                     return std::make_unique<VectorLines>(lines, from, to);
                                 }});
            }
            RunValidationPassInParts(fx.s, first, later);
        }
    } catch (const AppError& e) {
        out.error = e.what();
    }
    out.rows = fx.Rows();
    out.ctx = fx.s.ctx;
    out.passLine = fx.s.passLine;
    out.status = fx.s.statusText;
    out.findings = fx.s.hasFindingsToSave;
    out.account = row.account;
    out.nameEn = row.nameEn;
    out.nameTh = row.nameTh;
    return out;
}

std::vector<std::string> GeneratedLines(std::uint64_t seed, std::size_t bytes)
{
    test::TempFolder dir;
    const std::string path = dir.Path("generated.txt");
    bench::GeneratorOptions options;
    options.targetBytes = bytes;
    options.seed = seed;
    options.maxCreditsPerBatch = 6; // many debit records, each a cut
    bench::GeneratePaymentFile(path, options);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines;
    std::string line;
    // Splitting on LF and dropping one trailing CR gives the same lines for CR LF and LF line
    // ends. A last line without an end is still taken.
    while (std::getline(text, line, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A few random edits of the kind that make findings, and that make the values around a
// cut disagree: bytes changed, fields blanked, lines dropped, doubled and moved.
std::vector<std::string> Mutated(std::vector<std::string> lines, std::mt19937& random)
{
    constexpr std::string_view kBytes = " 0123456789AYNX-.";
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // One to eight edits. Each edit needs more than two lines, so pick never takes a modulus of
    // zero, and Cuts still has lines to cut.
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits && lines.size() > 2; ++e) {
        std::string& line = lines[pick(lines.size())];
        switch (random() % 5) {
        case 0:
            if (!line.empty())
                line[pick(line.size())] = kBytes[pick(kBytes.size())];
            break;
        case 1:
            // The start is below size - 16, so the 16 blanks stay inside the line: for a 20-byte
            // line they start at column 0 to 3.
            if (line.size() > 16)
                std::fill_n(line.begin() + static_cast<long>(pick(line.size() - 16)), 16, ' ');
            break;
        case 2: lines.erase(lines.begin() + static_cast<long>(pick(lines.size()))); break;
        case 3: {
            const std::size_t i = pick(lines.size());
            lines.insert(lines.begin() + static_cast<long>(i), lines[i]);
            break;
        }
        // The two indices may be equal, and then nothing moves.
        default: std::swap(lines[pick(lines.size())], lines[pick(lines.size())]); break;
        }
    }
    return lines;
}

// Cuts at both ends, at every debit record, and at lines taken at random.
std::vector<std::size_t> Cuts(const std::vector<std::string>& lines, std::mt19937& random)
{
    // Cuts at 0 and at the size leave the first or the last part empty. Duplicates among all the
    // cuts are kept and simply checked again.
    std::vector<std::size_t> cuts = {0, 1, lines.size() / 2, lines.size() - 1, lines.size()};
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].starts_with("002"))
            cuts.push_back(i);
    for (int i = 0; i < 8; ++i)
        cuts.push_back(random() % (lines.size() + 1));
    return cuts;
}

} // namespace

TEST(PartedPass, GivesWhatOnePassInOrderGivesWhereverTheFileIsCut)
{
    // A fixed seed makes a failure repeat, found again by the seed, variant and cut printed with
    // it.
    std::mt19937 random(20261211);
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        const std::vector<std::string> base = GeneratedLines(seed, 40 * 1024);
        for (int variant = 0; variant < 16; ++variant) {
            // Variant 0 is the generated file unchanged. Odd variants run after another pass.
            const std::vector<std::string> lines = variant == 0 ? base : Mutated(base, random);
            const bool afterAnother = variant % 2 == 1;
            const Outcome inOrder = Check(lines, {}, afterAnother);
            const std::vector<std::size_t> cuts = Cuts(lines, random);
            for (const std::size_t cut : cuts) {
                const Outcome parted = Check(lines, {cut}, afterAnother);
                ASSERT_EQ(parted.rows, inOrder.rows) << "seed " << seed << " variant " << variant << " cut " << cut;
                ASSERT_TRUE(parted == inOrder) << "seed " << seed << " variant " << variant << " cut " << cut;
            }
            // Three and four parts, from cuts taken in turn (some equal: an empty part).
            for (std::size_t k = 0; k + 3 < cuts.size(); k += 2) {
                // Takes 2 + k % 4 / 2 cuts starting at k. For k = 0, 2, 4, 6 that is 2, 3, 2, 3
                // cuts, giving three or four parts. The loop bound keeps k + 3 within cuts.
                const std::vector<std::size_t> some(cuts.begin() + static_cast<long>(k),
                                                    cuts.begin() + static_cast<long>(k + 2 + k % 4 / 2));
                ASSERT_TRUE(Check(lines, some, afterAnother) == inOrder)
                    << "seed " << seed << " variant " << variant << " cuts from " << cuts[k];
            }
        }
    }
}

TEST(PartedPass, APartThatDoesNotFollowIsNotChecked)
{
    const std::vector<std::string> lines = GeneratedLines(9, 20 * 1024);
    const std::size_t cut = lines.size() / 2;
    const std::vector<std::string> firstOnly(lines.begin(), lines.begin() + static_cast<long>(cut));
    // With following 0 the only later part does not follow, so only the first half is checked, as
    // if the file ended there.
    EXPECT_TRUE(Check(lines, {cut}, true, 0) == Check(firstOnly, {}, true));
    // Nor are the parts after one that does not.
    const std::size_t later = cut + lines.size() / 4;
    const std::vector<std::string> twoParts(lines.begin(), lines.begin() + static_cast<long>(later));
    // Of the parts from cut, later and later + 10, only the first follows (following 1), so the
    // check covers lines up to later.
    EXPECT_TRUE(Check(lines, {cut, later, later + 10}, true, 1) == Check(twoParts, {}, true));
}

TEST(PartedPass, APartWithoutACreditRecordEarlyOnIsCheckedInOrder)
{
    std::vector<std::string> lines = GeneratedLines(11, 20 * 1024);
    const std::size_t cut = lines.size() / 2;
    const auto payee =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("004"); });
    ASSERT_NE(payee, lines.end());
    // 1500 copies of a payee record are inserted at the cut, so the later part opens with a long
    // run of lines and no credit record.
    std::vector<std::string> many(1500, *payee);
    many[700][0] = 'x';                // a line of no known type among them
    many[900].replace(11, 6, "12345A"); // and a payee record with a finding
    lines.insert(lines.begin() + static_cast<long>(cut), many.begin(), many.end());
    const Outcome inOrder = Check(lines, {}, false);
    EXPECT_FALSE(inOrder.rows.empty());
    EXPECT_TRUE(Check(lines, {cut}, false) == inOrder);
}

TEST(PartedPass, AHeaderRecordInALaterPartGivesTheCompanyId)
{
    std::vector<std::string> lines = GeneratedLines(12, 60 * 1024);
    std::string header = lines.front();
    // The copied header is changed to carry a different company id, CORP replaced by MISC.
    header.replace(header.find("CORP"), 4, "MISC");
    const auto debit = std::find_if(lines.begin() + static_cast<long>(lines.size() / 2), lines.end(),
                                    [](const std::string& l) { return l.starts_with("002"); });
    ASSERT_NE(debit, lines.end());
    const std::size_t cut = static_cast<std::size_t>(debit - lines.begin());
    // Placed four lines after a debit record in the second half, then cut at that debit, so the
    // new header falls inside the later part.
    lines.insert(lines.begin() + static_cast<long>(cut) + 4, header);
    const Outcome inOrder = Check(lines, {}, false);
    // Confirms the inserted header really changes the company id, so the comparison below tests
    // its handling.
    EXPECT_NE(inOrder.ctx.companyId, Check(GeneratedLines(12, 60 * 1024), {}, false).ctx.companyId);
    EXPECT_TRUE(Check(lines, {cut}, false) == inOrder);
}
