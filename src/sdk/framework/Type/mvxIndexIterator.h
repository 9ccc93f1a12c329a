#pragma once

namespace Vexalo::Morvex::Framework {

// Iterator of the framework's containers: an index and the container; advancing adds one
// to the index, and two iterators are equal when both index and container are.
template <typename Container, typename Element>
class mvxIndexIterator
{
public:
    mvxIndexIterator() = default;
    mvxIndexIterator(Container* container, int index) : _index(index), _container(container) {}

    mvxIndexIterator& operator++()
    {
        ++_index;
        return *this;
    }
    mvxIndexIterator operator++(int)
    {
        mvxIndexIterator before = *this;
        ++_index;
        return before;
    }
    bool operator==(const mvxIndexIterator& other) const
    {
        return _index == other._index && _container == other._container;
    }
    bool operator!=(const mvxIndexIterator& other) const { return !(*this == other); }
    Element& operator*() const { return _container->At(_index); }
    Element* operator->() const { return &_container->At(_index); }
    int Index() const { return _index; }

private:
    int _index = 0;
    Container* _container = nullptr;
};

} // namespace Vexalo::Morvex::Framework
