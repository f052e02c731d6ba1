#include "ConnectionTable.h"

#include <vector>

namespace vt::server {

ConnectionTable::Entry* ConnectionTable::oldestIdle(const std::string& address) {
    Entry* oldest = nullptr;
    for (auto& [id, entry] : entries_) {
        if (entry.evicting || !entry.idleSince || (!address.empty() && entry.address != address)) {
            continue;
        }
        if (oldest == nullptr || *entry.idleSince < *oldest->idleSince) {
            oldest = &entry;
        }
    }
    return oldest;
}

std::size_t ConnectionTable::countOf(const std::string& address) const {
    const auto found = perAddressCount_.find(address);
    return found == perAddressCount_.end() ? 0 : found->second;
}

std::optional<ConnectionTable::Id> ConnectionTable::admit(const std::string& address, Evict evict,
                                                          Clock::time_point now) {
    std::vector<Evict> evicted;
    std::optional<Id> admitted;
    {
        const std::lock_guard lock(mutex_);
        const auto makeRoom = [&](const std::string& among) {
            Entry* victim = oldestIdle(among);
            if (victim == nullptr) {
                return false;
            }
            victim->evicting = true;
            --perAddressCount_[victim->address];
            --counted_;
            evicted.push_back(victim->evict);
            return true;
        };
        bool room = countOf(address) < perAddress_ || makeRoom(address);
        if (room && counted_ >= total_) {
            room = makeRoom(address) || makeRoom({});
        }
        if (room) {
            const Id id = next_++;
            entries_.emplace(id, Entry{address, std::move(evict), now, false});
            ++perAddressCount_[address];
            ++counted_;
            admitted = id;
        }
    }
    for (const auto& close : evicted) {
        close();
    }
    return admitted;
}

void ConnectionTable::setIdle(Id id, bool idle, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(id);
    if (found != entries_.end()) {
        found->second.idleSince = idle ? std::optional(now) : std::nullopt;
    }
}

void ConnectionTable::remove(Id id) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(id);
    if (found == entries_.end()) {
        return;
    }
    if (!found->second.evicting) {
        const auto count = --perAddressCount_[found->second.address];
        --counted_;
        if (count == 0) {
            perAddressCount_.erase(found->second.address);
        }
    } else if (countOf(found->second.address) == 0) {
        perAddressCount_.erase(found->second.address);
    }
    entries_.erase(found);
}

std::size_t ConnectionTable::size() const {
    const std::lock_guard lock(mutex_);
    return counted_;
}

} // namespace vt::server
