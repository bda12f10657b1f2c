// Durable saves: the file is synced between a new record and the index that commits it, and
// after the commit; with durable saves off, never.
#include "persist/database/solution_database.h"

#include "core/streams/string_stream.h"
#include "tests/persist/solution_database_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace tek {
namespace {

// A database stream in memory that logs its writes (position) and syncs.
class SyncLog : public StringStream {
public:
    struct Event {
        bool sync = false;
        std::int64_t position = 0;
    };
    std::size_t write(const void* buffer, std::size_t count) override {
        m_events.push_back({false, tell()});
        return StringStream::write(buffer, count);
    }
    bool flush() override {
        m_events.push_back({true, 0});
        return true;
    }
    const std::vector<Event>& events() const { return m_events; }
    void clear() { m_events.clear(); }

    // Index of the last write at `position` (-1 when none).
    std::ptrdiff_t lastWriteAt(std::int64_t position) const {
        for (std::size_t i = m_events.size(); i-- > 0;) {
            if (!m_events[i].sync && m_events[i].position == position)
                return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }
    bool syncBetween(std::ptrdiff_t from, std::ptrdiff_t to) const {
        for (std::ptrdiff_t i = from + 1; i < to; ++i) {
            if (m_events[static_cast<std::size_t>(i)].sync)
                return true;
        }
        return false;
    }

private:
    std::vector<Event> m_events;
};

TEST(SolutionDatabaseDurable, SavesSyncBeforeAndAfterTheirCommit) {
    for (bool durable : {true, false}) {
        SCOPED_TRACE(durable);
        SyncLog file;
        SolutionDatabase db;
        db.setDurable(durable);
        ASSERT_EQ(db.open(&file, SolutionDatabase::kNoUpgrade), SolutionDatabase::kOpened);
        auto level = testing::roomLevel();
        for (std::uint32_t tag = 1; tag <= 7; ++tag) { // past five entries: an overflow block
            SCOPED_TRACE(tag);
            file.clear();
            ASSERT_EQ(db.saveSolution(
                          *level, testing::limits(10, 10, 10, 10, 10),
                          testing::craftedSolution(4, 4 + static_cast<int>(tag), 1, 1, 1, tag)),
                      SaveResult::Saved);
            const KeptSolutions& kept = level->keptSolutions();
            const std::ptrdiff_t index = file.lastWriteAt(kept.indexPosition);
            ASSERT_GE(index, 0);
            std::uint32_t newest = 0;
            for (const KeptSolutionPtr& s : kept.all)
                newest = std::max(newest, s->recordPosition);
            const std::ptrdiff_t record = file.lastWriteAt(newest);
            ASSERT_GE(record, 0);
            ASSERT_LT(record, index);
            EXPECT_EQ(file.syncBetween(record, index), durable);
            EXPECT_EQ(file.events().back().sync, durable);
        }
    }
}

} // namespace
} // namespace tek
