#include "platform/data/MemTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using E = TDataSetEvent;

std::unique_ptr<TFDMemTable> Table() {
    auto t = std::make_unique<TFDMemTable>();
    t->AddField(QStringLiteral("name"), ftWideString, 20);
    return t;
}

// A subscriber hears the dataset exactly while its handle lives, wherever the handle is moved.
TEST(DataSubscription, EventsArriveWhileTheHandleLives) {
    auto t = Table();
    std::vector<E::Kind> heard;
    {
        corvanta::data::Subscription kept;
        {
            auto first = t->Subscribe([&](const E& e) { heard.push_back(e.kind); });
            kept = std::move(first);
        }  // the moved-from handle lets go of nothing
        t->Open();
        corvanta::data::Subscription other = std::move(kept);
        kept.reset();
        t->Close();
    }
    t->Open();
    EXPECT_EQ(heard, (std::vector<E::Kind>{E::Opened, E::Closed}));
}

// Handles that die during a delivery (their own or another's) stop only their own callbacks.
TEST(DataSubscription, DroppingDuringADeliveryStopsOnlyThatSubscriber) {
    auto t = Table();
    std::vector<int> heard;
    corvanta::data::Subscription a, b, c;
    a = t->Subscribe([&](const E&) {
        heard.push_back(1);
        b.reset();
    });
    b = t->Subscribe([&](const E&) { heard.push_back(2); });
    c = t->Subscribe([&](const E&) {
        heard.push_back(3);
        c.reset();
    });
    t->Open();
    t->Close();
    EXPECT_EQ(heard, (std::vector<int>{1, 3, 1}));
}

// A handle that outlives its dataset has heard it go and has nothing left to undo.
TEST(DataSubscription, AHandleOutlivesItsDataSet) {
    auto t = Table();
    std::vector<E::Kind> heard;
    auto subscription = t->Subscribe([&](const E& e) { heard.push_back(e.kind); });
    t.reset();
    subscription.reset();
    EXPECT_EQ(heard, (std::vector<E::Kind>{E::Destroying}));
}

}  // namespace
