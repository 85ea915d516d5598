// One fixture through Extract LBA and the three steps after it, in a child
// process of its own: a crash or a hang ends the child, not the test; a
// file-size limit makes an oversize write fail instead of filling the disk;
// and the folders around the scratch folder are checked for files that
// should never have been written there.
#pragma once

#include "MutationFixture.h"
#include "StepInputs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mutation {

struct CaseLimits {
    unsigned seconds = 30;                      // per case, all four steps
    std::uint64_t fileSizeBytes = 64ull << 20;  // per file written
};

struct StepRecord {
    std::string step;
    AfterStep after = AfterStep::Done;
    std::string message;
};

struct CaseOutcome {
    enum class End { Finished, Crashed, TimedOut };
    End end = End::Finished;
    std::string howItEnded;                  // for a crash or a hang
    std::vector<StepRecord> steps;           // up to the first that did not complete
    std::vector<std::string> strayFiles;     // written outside the scratch folder
    std::vector<std::string> oversizeFiles;  // grown to the file-size limit
};

// The files are written into a fresh scratch folder; the steps run on
// fixture.bigName (and fixture.tableName) there.
CaseOutcome RunIsolatedCase(const std::string& pluginPath, const Fixture& fixture,
                            const std::vector<FixtureFile>& files, const CaseLimits& limits);

} // namespace mutation
