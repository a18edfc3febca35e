#pragma once
// The fakes travel through the core under its own pointer types (racks, links, groups, panels) and
// are cast back when the core hands them to a factory again. One definition for both sets of fakes,
// so that a batch of test files compiled together finds one pcAs, not two.

namespace core_fakes
{

template <class T, class F> T* pcAs(F* p)
{
    return reinterpret_cast<T*>(p);
}
template <class F, class T> F* pcFake(T* p)
{
    return reinterpret_cast<F*>(p);
}

} // namespace core_fakes
