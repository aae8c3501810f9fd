// The drawings other programs wrote, read where they lie (the tests skip when
// the shared corpus is not beside the project).

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "reader/DxfDocument.h"
#include "reader/FindGroup.h"
#include "support/Corpus.h"

namespace vantorel {
namespace {

// Files that do not read whole, and why.
const std::map<std::string, std::int16_t> kNotWhole = {
    {"ezdxf__recover01.dxf", kReadCutShort},  // ends after ENDSEC with no EOF marker
};

// Expects kReadOk from each corpus file except those listed in kNotWhole, which must fail with
// their listed code. The chains must still be walkable after any result.
TEST(Corpus, EveryDrawingReads) {
    const auto files = test::CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "the shared corpus is not here";
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        DxfDocument document;
        const std::int16_t code = document.ReadFile(file.string());
        auto known = kNotWhole.find(name);
        const std::int16_t expected =
            known == kNotWhole.end() ? std::int16_t{kReadOk} : known->second;
        EXPECT_EQ(code, expected) << document.ReadMessage();
        // Every chain walks to its end, and every code is found where it stands.
        for (DxfEntity e = document.FirstEntity(); e; e = e.NextEntity()) {
            // position persists across the entity's groups and is handed to each FindGroup call;
            // the assertion takes a negative value as a failure.
            std::int32_t position = 0;
            for (DxfGroup g = e.FirstGroup(); g; g = g.NextGroup()) {
                FindGroup(e.FirstGroup(), g.Code(), 0, position);
                ASSERT_TRUE(position >= 0);
            }
        }
    }
}

using Counts = std::map<std::string, long>;    // type -> count
using Scopes = std::map<std::string, Counts>;  // "ENTITIES" or "BLOCK name" -> counts

// Tallies types by each entity's 0 group. VERTEX and SEQEND are separate entities in these chains
// but are left out, so the tallies line up with ezdxf's.
void Count(DxfEntity entity, Counts& counts) {
    for (; entity; entity = entity.NextEntity()) {
        std::string type(entity.FirstGroup().Value());
        if (type != "VERTEX" && type != "SEQEND") ++counts[type];
    }
}

// Matches the four layout names without regard to case. name is a copy, so lowering it leaves the
// caller's string alone, and the unsigned char cast keeps tolower defined for high bytes.
bool IsLayoutBlock(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == "*model_space" || name == "*paper_space" || name == "$model_space" ||
           name == "$paper_space";
}

// Blocks sharing a name add to one "BLOCK name" scope, while layout blocks are skipped because
// their contents are not compared.
Scopes OurCounts(const DxfDocument& document) {
    Scopes scopes;
    Count(document.FirstEntity(), scopes["ENTITIES"]);
    for (DxfBlock block = document.FirstBlock(); block; block = block.NextBlock()) {
        std::string name(block.Name());
        if (!IsLayoutBlock(name)) Count(block.FirstEntity(), scopes["BLOCK " + name]);
    }
    return scopes;
}

// Renders counts in the map's sorted key order, so equal maps give equal text; an empty map gives
// "none".
std::string Describe(const Counts& counts) {
    std::string text;
    for (const auto& [type, n] : counts) text += type + " " + std::to_string(n) + ", ";
    return text.empty() ? "none" : text;
}

TEST(Corpus, EntityCountsAgreeWithEzdxf) {
    const auto files = test::CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "the shared corpus is not here";
    if (!test::HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    // One command carries every file, so the script runs once for the whole corpus.
    std::string command = "/usr/bin/python3 " + test::ShellQuote(test::ToolPath("ezdxf_counts.py"));
    for (const auto& file : files) {
        command += ' ';
        command += test::ShellQuote(file.string());
    }
    std::string output;
    ASSERT_TRUE(test::RunCommand(command + " 2>/dev/null", output));

    std::map<std::string, Scopes> theirs;
    std::set<std::string> rejected;
    std::istringstream lines(output);
    // Each line holds a file, a scope, a type and a count, split by tabs. An ERROR scope marks a
    // file ezdxf could not read, and a "-" type records a scope with no entities.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string file, scope, type, count;
        std::getline(fields, file, '\t');
        std::getline(fields, scope, '\t');
        std::getline(fields, type, '\t');
        std::getline(fields, count, '\t');
        if (scope == "ERROR") {
            rejected.insert(file);
            continue;
        }
        Counts& counts = theirs[file][scope];
        // The empty scope entry is still created for a "-" line, so an empty block counts as
        // present in ezdxf's reading.
        if (type != "-") counts[type] = std::stol(count);
    }

    int compared = 0;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        if (rejected.count(name)) continue;  // ezdxf cannot read it at all
        SCOPED_TRACE(name);
        DxfDocument document;
        // The return code is ignored, since files listed in kNotWhole still give counts to
        // compare.
        document.ReadFile(file.string());
        Scopes ours = OurCounts(document);
        // A file the script printed nothing for gets an empty scope map here, so every scope of
        // ours is then reported as a difference.
        const Scopes& expected = theirs[name];
        std::string differences;
        for (const auto& [scope, counts] : expected) {
            auto found = ours.find(scope);
            if (found == ours.end()) {
                // ezdxf also makes empty blocks of its own for some drawings.
                if (!counts.empty()) differences += scope + " is missing; ";
            } else if (Describe(found->second) != Describe(counts)) {
                differences +=
                    scope + ": " + Describe(found->second) + " against " + Describe(counts) + "; ";
            }
        }
        for (const auto& [scope, counts] : ours)
            if (!expected.count(scope)) differences += scope + " is not in ezdxf's reading; ";
        EXPECT_EQ(differences, "") << name;
        ++compared;
    }
    // At least seventy drawings must be compared, so a corpus or script that yields little fails
    // instead of passing quietly.
    EXPECT_GE(compared, 70);
}

}  // namespace
}  // namespace vantorel
