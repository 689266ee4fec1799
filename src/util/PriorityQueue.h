#pragma once
// A fixed-capacity binary-heap priority queue. Elements come out in the order of a
// caller-supplied three-way comparer, or of T's own ordering (ascending or
// descending). Besides Push/Pop/Peek it offers a membership test, clearing and an
// enumeration in priority order that rebuilds the heap as it goes.
//
// Misuse is reported, never undefined: pushing into a full queue throws
// std::length_error and leaves the queue unchanged; Pop or Peek on an empty queue
// throws std::out_of_range. The comparer must not throw.
#include <concepts>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace Ovelto {

template <class T>
class PriorityQueue {
public:
    /// Three-way comparer: negative when x comes out before y, 0 for a tie, positive otherwise.
    using Comparer = std::function<int(const T& x, const T& y)>;
    /// Whether T has its own ordering (operator<), needed for the type-ordered constructor.
    static constexpr bool Ordered = requires(const T& a, const T& b) {
        { a < b } -> std::convertible_to<bool>;
    };

    class Enumerator;

    /// Capacity maxSize (>= 0, else std::invalid_argument), ordered by comparer (must be set,
    /// else std::invalid_argument).
    PriorityQueue(int maxSize, Comparer comparer);
    /// Capacity maxSize (>= 0, else std::invalid_argument), ordered by T's operator<:
    /// type 0 = ascending (smallest first), any other value = descending (largest first).
    PriorityQueue(int maxSize, int type)
        requires(Ordered);

    /// Inserts x; throws std::length_error (queue unchanged) when Count() == Capacity().
    void Push(T x);
    /// Removes and returns the element that sorts first; throws std::out_of_range when empty.
    T Pop();
    /// The element that sorts first, not removed; throws std::out_of_range when empty.
    const T& Peek() const;
    /// Number of elements (during an enumeration: only the elements already yielded).
    int Count() const { return _count; }
    /// The fixed capacity given at construction.
    int Capacity() const { return static_cast<int>(_heap.size()); }
    /// True when some element == x (T's equality).
    bool Contains(const T& x) const;
    /// Removes every element by popping it; nothing on an empty queue.
    void Clear();
    /// An enumeration of all elements in pop order (see Enumerator). The queue must outlive it.
    Enumerator GetEnumerator() { return Enumerator(*this); }
    /// A new array of Count() elements in pop order; the queue holds them all again afterwards.
    std::vector<T> ToArray();

    /// Walks the elements in the order Pop would return them. The first MoveNext pops every
    /// element into a private list; each step pushes the next one back and yields it, so
    /// after a full walk the queue is complete again (its slot layout may differ).
    /// Destroying the enumerator early pushes back the elements not yet yielded, so nothing
    /// is lost. The queue must not be pushed to or popped from while a walk is in progress.
    /// Usable by MoveNext/Current or in a range-for: for (const T& x : queue.GetEnumerator()).
    class Enumerator {
    public:
        explicit Enumerator(PriorityQueue& queue) : _queue(&queue) {}
        Enumerator(const Enumerator&) = delete;
        Enumerator& operator=(const Enumerator&) = delete;
        Enumerator(Enumerator&& other) noexcept
            : _queue(std::exchange(other._queue, nullptr)), _list(std::move(other._list)),
              _next(other._next), _started(other._started), _current(other._current) {}
        Enumerator& operator=(Enumerator&&) = delete;
        /// Pushes back the elements not yet yielded.
        ~Enumerator() { Restore(); }

        /// Advances to the next element; false when the walk is over.
        bool MoveNext();
        /// The element of the last successful MoveNext.
        const T& Current() const;
        /// Not supported: always throws std::logic_error.
        [[noreturn]] void Reset() { throw std::logic_error("PriorityQueue.Enumerator.Reset is not supported"); }

        /// Input iterator for range-for; begin() performs the first MoveNext.
        class Iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = T;
            using difference_type = std::ptrdiff_t;
            using pointer = const T*;
            using reference = const T&;

            Iterator() = default;
            explicit Iterator(Enumerator* e) : _e(e) {}
            reference operator*() const { return _e->Current(); }
            pointer operator->() const { return &_e->Current(); }
            Iterator& operator++() {
                if (!_e->MoveNext()) _e = nullptr;
                return *this;
            }
            void operator++(int) { ++*this; }
            bool operator==(const Iterator& o) const { return _e == o._e; }

        private:
            Enumerator* _e = nullptr;
        };
        /// Starts the walk; equal to end() when the queue is empty.
        Iterator begin() { return MoveNext() ? Iterator(this) : Iterator(); }
        Iterator end() { return Iterator(); }

    private:
        void Restore() noexcept;

        PriorityQueue* _queue;
        std::vector<T> _list;
        size_t _next = 0;      // index in _list of the next element to yield
        bool _started = false;
        size_t _current = 0;   // index in _list of Current()
    };

private:
    template <class Cmp>
    void SiftUp(T x, const Cmp& compare);
    template <class Cmp>
    T SiftDown(const Cmp& compare);
    static int CompareOrdered(const T& x, const T& y)
        requires Ordered
    {
        return x < y ? -1 : (y < x ? 1 : 0);
    }

    Comparer _comparer;
    int _type = 0;
    std::vector<T> _heap;  // children of slot i are 2i + 1 and 2i + 2; slot 0 comes out next
    int _sz = 0;           // occupied slots
    int _count = 0;        // elements, kept equal to _sz
};

// ---------------------------------------------------------------------------

template <class T>
PriorityQueue<T>::PriorityQueue(int maxSize, Comparer comparer) : _comparer(std::move(comparer)) {
    if (maxSize < 0) throw std::invalid_argument("PriorityQueue: maxSize must not be negative, got " + std::to_string(maxSize));
    if (!_comparer) throw std::invalid_argument("PriorityQueue: the comparer must be set");
    _heap.resize(static_cast<size_t>(maxSize));
}

template <class T>
PriorityQueue<T>::PriorityQueue(int maxSize, int type)
    requires(Ordered)
    : _type(type) {
    if (maxSize < 0) throw std::invalid_argument("PriorityQueue: maxSize must not be negative, got " + std::to_string(maxSize));
    _heap.resize(static_cast<size_t>(maxSize));
}

template <class T>
void PriorityQueue<T>::Push(T x) {
    if (_sz >= Capacity())
        throw std::length_error("PriorityQueue.Push: the queue is full (capacity " + std::to_string(Capacity()) + ")");
    // The ordering is chosen once per call, so the sift loop compares without branching on it.
    if constexpr (Ordered) {
        if (!_comparer) {
            if (_type == 0)
                SiftUp(std::move(x), [](const T& a, const T& b) { return CompareOrdered(a, b); });
            else
                SiftUp(std::move(x), [](const T& a, const T& b) { return CompareOrdered(b, a); });
            return;
        }
    }
    SiftUp(std::move(x), _comparer);
}

template <class T>
template <class Cmp>
void PriorityQueue<T>::SiftUp(T x, const Cmp& compare) {
    // Move parents down into the hole until x's parent does not sort after it.
    // An element equal to its new parent stays below it.
    int hole = _sz;
    ++_sz;
    ++_count;
    while (hole > 0) {
        const int parent = (hole - 1) / 2;
        if (compare(_heap[parent], x) <= 0) break;
        _heap[hole] = std::move(_heap[parent]);
        hole = parent;
    }
    _heap[hole] = std::move(x);
}

template <class T>
T PriorityQueue<T>::Pop() {
    if (_sz <= 0) throw std::out_of_range("PriorityQueue.Pop: the queue is empty");
    if constexpr (Ordered) {
        if (!_comparer) {
            if (_type == 0) return SiftDown([](const T& a, const T& b) { return CompareOrdered(a, b); });
            return SiftDown([](const T& a, const T& b) { return CompareOrdered(b, a); });
        }
    }
    return SiftDown(_comparer);
}

template <class T>
template <class Cmp>
T PriorityQueue<T>::SiftDown(const Cmp& compare) {
    T result = std::move(_heap[0]);
    --_count;
    --_sz;
    if (_sz == 0) return result;
    T last = std::move(_heap[_sz]);
    // From the root, move the child that sorts first up into the hole until last fits;
    // ties between children take the left one.
    int hole = 0;
    int child = 1;
    while (child < _sz) {
        if (child + 1 < _sz && compare(_heap[child + 1], _heap[child]) < 0) ++child;
        if (compare(_heap[child], last) >= 0) break;
        _heap[hole] = std::move(_heap[child]);
        hole = child;
        child = 2 * hole + 1;
    }
    _heap[hole] = std::move(last);
    return result;
}

template <class T>
const T& PriorityQueue<T>::Peek() const {
    if (_sz <= 0) throw std::out_of_range("PriorityQueue.Peek: the queue is empty");
    return _heap[0];
}

template <class T>
bool PriorityQueue<T>::Contains(const T& x) const {
    for (int i = 0; i < _sz; ++i)
        if (_heap[i] == x) return true;
    return false;
}

template <class T>
void PriorityQueue<T>::Clear() {
    while (_count > 0) Pop();
}

template <class T>
std::vector<T> PriorityQueue<T>::ToArray() {
    std::vector<T> result;
    result.reserve(static_cast<size_t>(_sz));
    for (const T& x : GetEnumerator()) result.push_back(x);
    return result;
}

template <class T>
bool PriorityQueue<T>::Enumerator::MoveNext() {
    if (!_queue) return false;
    if (!_started) {
        _started = true;
        _list.reserve(static_cast<size_t>(_queue->_count));
        while (_queue->_count > 0) _list.push_back(_queue->Pop());
    }
    if (_next >= _list.size()) return false;
    _current = _next++;
    _queue->Push(_list[_current]);
    return true;
}

template <class T>
const T& PriorityQueue<T>::Enumerator::Current() const {
    if (!_started || _next == 0) throw std::logic_error("PriorityQueue.Enumerator.Current: MoveNext has not been called");
    return _list[_current];
}

template <class T>
void PriorityQueue<T>::Enumerator::Restore() noexcept {
    if (!_queue) return;
    // The first step popped the whole queue into _list, and only yielded elements have
    // been pushed back. A walk stopped early (a search that breaks out of its range-for at
    // the first match, an exception in the loop body) would otherwise leave every element
    // it did not reach out of the queue for good, so they go back here.
    size_t dropped = 0;
    for (; _next < _list.size(); ++_next) {
        if (_queue->_sz >= _queue->Capacity()) {
            // Only reachable when the queue was pushed to during the walk.
            dropped = _list.size() - _next;
            break;
        }
        _queue->Push(std::move(_list[_next]));
    }
    if (dropped > 0)
        engine::Log::Error("PriorityQueue.Enumerator: the queue was changed during a walk; " + std::to_string(dropped) +
                           " element(s) could not be put back");
    _queue = nullptr;
}

}  // namespace Ovelto
