#pragma once

#include "model/ordered_removal.h"

#include <QList>

#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace record_list_detail {

// A record's place in the list: two pointers that nothing points into, so
// the list closes the gaps of a removal by moving bytes.
template <typename T>
struct Slot : std::shared_ptr<T> {
    Slot() = default;
    Slot(std::shared_ptr<T> record) : std::shared_ptr<T>(std::move(record)) {}
};

} // namespace record_list_detail

template <typename T>
Q_DECLARE_TYPEINFO_BODY(record_list_detail::Slot<T>, Q_RELOCATABLE_TYPE);

// An ordered list of large records that reads like a QList, with each record
// held apart from the list: removing or inserting in the middle of 100,000
// records moves pointers, not records. Copies share the list of pointers and
// the records; a change detaches the list and copies only the records it
// writes, so a copy of the network stays cheap and a copy is never changed
// through another.
template <typename T>
class RecordList {
    using Slot = record_list_detail::Slot<T>;
    using Slots = QList<Slot>;

public:
    using value_type = T;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using reference = T&;
    using const_reference = const T&;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        explicit const_iterator(const Slot* slot) : slot_(slot) {}
        const T& operator*() const { return **slot_; }
        const T* operator->() const { return slot_->get(); }
        const T& operator[](qsizetype n) const { return *slot_[n]; }
        const_iterator& operator++() { ++slot_; return *this; }
        const_iterator operator++(int) { return const_iterator(slot_++); }
        const_iterator& operator--() { --slot_; return *this; }
        const_iterator operator--(int) { return const_iterator(slot_--); }
        const_iterator& operator+=(qsizetype n) { slot_ += n; return *this; }
        const_iterator& operator-=(qsizetype n) { slot_ -= n; return *this; }
        friend const_iterator operator+(const_iterator it, qsizetype n) { return it += n; }
        friend const_iterator operator+(qsizetype n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, qsizetype n) { return it -= n; }
        friend qsizetype operator-(const_iterator a, const_iterator b) { return a.slot_ - b.slot_; }
        friend auto operator<=>(const_iterator a, const_iterator b) = default;

    private:
        const Slot* slot_ = nullptr;
    };

    // Reaching a record through it makes that record the list's own.
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = T*;
        using reference = T&;

        iterator() = default;
        explicit iterator(Slot* slot) : slot_(slot) {}
        T& operator*() const { return own(*slot_); }
        T* operator->() const { return &own(*slot_); }
        T& operator[](qsizetype n) const { return own(slot_[n]); }
        iterator& operator++() { ++slot_; return *this; }
        iterator operator++(int) { return iterator(slot_++); }
        iterator& operator--() { --slot_; return *this; }
        iterator operator--(int) { return iterator(slot_--); }
        iterator& operator+=(qsizetype n) { slot_ += n; return *this; }
        iterator& operator-=(qsizetype n) { slot_ -= n; return *this; }
        friend iterator operator+(iterator it, qsizetype n) { return it += n; }
        friend iterator operator+(qsizetype n, iterator it) { return it += n; }
        friend iterator operator-(iterator it, qsizetype n) { return it -= n; }
        friend qsizetype operator-(iterator a, iterator b) { return a.slot_ - b.slot_; }
        friend auto operator<=>(iterator a, iterator b) = default;
        operator const_iterator() const { return const_iterator(slot_); }

    private:
        Slot* slot_ = nullptr;
    };

    RecordList() = default;
    RecordList(std::initializer_list<T> records)
    {
        reserve(qsizetype(records.size()));
        for (const T& record : records)
            append(record);
    }
    RecordList(const QList<T>& records)
    {
        reserve(records.size());
        for (const T& record : records)
            append(record);
    }

    qsizetype size() const { return slots_.size(); }
    qsizetype count() const { return slots_.size(); }
    bool isEmpty() const { return slots_.isEmpty(); }
    bool empty() const { return slots_.isEmpty(); }

    const T& at(qsizetype i) const { return *slots_.at(i); }
    const T& operator[](qsizetype i) const { return *slots_.at(i); }
    T& operator[](qsizetype i) { return own(written()[i]); }
    T value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : T(); }
    const T& first() const { return at(0); }
    const T& last() const { return at(size() - 1); }
    T& first() { return (*this)[0]; }
    T& last() { return (*this)[size() - 1]; }

    const_iterator begin() const { return const_iterator(slots_.constData()); }
    const_iterator end() const { return const_iterator(slots_.constData() + slots_.size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }
    iterator begin() { return iterator(written().data()); }
    iterator end() { return iterator(written().data() + slots_.size()); }

    void append(const T& record) { written().append(std::make_shared<T>(record)); }
    void append(T&& record) { written().append(std::make_shared<T>(std::move(record))); }
    void append(const RecordList& other) { written().append(other.slots_); }
    RecordList& operator<<(const T& record)
    {
        append(record);
        return *this;
    }
    RecordList& operator+=(const T& record)
    {
        append(record);
        return *this;
    }
    void push_back(const T& record) { append(record); }
    void push_back(T&& record) { append(std::move(record)); }
    template <typename... Args>
    T& emplaceBack(Args&&... args)
    {
        written().append(std::make_shared<T>(std::forward<Args>(args)...));
        return *slots_.last();
    }
    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        return emplaceBack(std::forward<Args>(args)...);
    }
    void insert(qsizetype i, const T& record) { written().insert(i, std::make_shared<T>(record)); }
    void insert(qsizetype i, T&& record)
    {
        written().insert(i, std::make_shared<T>(std::move(record)));
    }
    void removeAt(qsizetype i) { written().removeAt(i); }
    void swapItemsAt(qsizetype i, qsizetype j) { written().swapItemsAt(i, j); }
    void clear() { written().clear(); }
    void reserve(qsizetype n) { slots_.reserve(n); }
    void resize(qsizetype n)
    {
        written();
        if (n < size()) {
            slots_.resize(n);
            return;
        }
        slots_.reserve(n);
        while (size() < n)
            slots_.append(std::make_shared<T>());
    }

    // Makes the list and every record its own, as after a deep copy.
    void detach()
    {
        for (Slot& slot : written())
            own(slot);
    }

    // Changes with every detach or reallocation of the list of records, as
    // a QList's data does; a change of a record leaves it.
    const void* constData() const { return slots_.constData(); }

    // How often the list was opened for writing: tables built from the list
    // compare it to know whether they still describe it.
    quint64 writeCount() const { return writes_; }

    // Removes the records at the given positions (ascending, distinct,
    // within the list) and keeps the others in order; only pointers move, and
    // only those on the shorter side of the longest run of survivors.
    void removePositions(const std::vector<qsizetype>& positions)
    {
        if (!positions.empty())
            removePositionsInOrder(written(), positions);
    }

    friend bool operator==(const RecordList& a, const RecordList& b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a.slots_.at(i) != b.slots_.at(i) && !(a.at(i) == b.at(i)))
                return false;
        }
        return true;
    }

private:
    // A record shared with another list is copied before it is written.
    static T& own(Slot& slot)
    {
        if (slot.use_count() > 1)
            slot = std::make_shared<T>(std::as_const(*slot));
        return *slot;
    }

    Slots& written()
    {
        ++writes_;
        return slots_;
    }

    Slots slots_;
    quint64 writes_ = 0;
};
