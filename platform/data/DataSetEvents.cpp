#include "platform/data/DataSetEvents.h"

#include <QScopeGuard>

#include <algorithm>

namespace corvanta::data {

int Subscribers::add(DataSetCallback callback) {
    const int id = next_++;
    list_.emplace_back(id, std::move(callback));
    return id;
}

void Subscribers::remove(int id) {
    for (auto& s : list_) {
        if (s.first == id) {
            s.first = 0;
            s.second = nullptr;
            dropped_ = true;
        }
    }
    if (delivering_ == 0) removeDropped();
}

void Subscribers::removeDropped() {
    if (!dropped_) return;
    list_.erase(std::remove_if(list_.begin(), list_.end(), [](const auto& s) { return s.first == 0; }), list_.end());
    dropped_ = false;
}

void Subscribers::deliver(const TDataSetEvent& event) {
    {
        ++delivering_;
        const auto done = qScopeGuard([this] { --delivering_; });  // also when a callback throws
        for (size_t i = 0; i < list_.size(); ++i) {
            if (list_[i].first == 0) continue;
            auto callback = list_[i].second;  // the list may grow while it runs
            callback(event);
        }
    }
    if (delivering_ == 0) removeDropped();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        list_ = std::move(other.list_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Subscription::reset() {
    if (id_ != 0)
        if (const std::shared_ptr<Subscribers> list = list_.lock()) list->remove(id_);
    list_.reset();
    id_ = 0;
}

}  // namespace corvanta::data
