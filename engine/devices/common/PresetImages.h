#pragma once
// The stored-preset settings images of one device, each built the first time it is used. A family's
// image holds every processing object of the unit (about 9 KB for a K37) and a unit has many preset
// slots of which most installations use a few, so building them all with every device made each
// model cost a megabyte of freshly touched memory: building 256 units, or opening their system file,
// was nearly all page faults. An image that was never used holds the family's defaults, which the
// init function gives it when it is built.
//
// Slots are built without a lock: the comms thread (a preset read back) and the main thread (a file
// saved) may reach the same slot at once; one of them publishes its image and the other takes that
// one. What a caller then does with the image is guarded as before (the device's comms mutex).

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>

template <class T, size_t N> class CPresetImages
{
public:
    // fnInit gives a newly built image its defaults; without one the image keeps T's.
    explicit CPresetImages(std::function<void(T&)> fnInit = {})
    {
        if (fnInit)
            m_fnInit = [fn = std::move(fnInit)](T& t, size_t) { fn(t); };
    }
    // The same with the slot's number, for defaults that name their slot.
    explicit CPresetImages(std::function<void(T&, size_t)> fnInit) : m_fnInit(std::move(fnInit)) {}
    ~CPresetImages()
    {
        for (std::atomic<T*>& a : m_apImages)
            delete a.load(std::memory_order_acquire);
    }
    CPresetImages(const CPresetImages&) = delete;
    CPresetImages& operator=(const CPresetImages&) = delete;

    static constexpr size_t size() { return N; }

    // The image of slot n, built at its defaults on first use. Callers check n against the family's
    // slot count; one outside the slots throws std::out_of_range.
    T& operator[](size_t n)
    {
        if (n >= N)
            throw std::out_of_range("preset image slot");
        T* p = m_apImages[n].load(std::memory_order_acquire);
        return p ? *p : cBuild(n);
    }
    // Reading a slot builds it as well: an image never used reads as the defaults.
    const T& operator[](size_t n) const { return const_cast<CPresetImages&>(*this)[n]; }

    // The image of slot n when it has been built, else null (it then holds the defaults).
    const T* pcFind(size_t n) const
    {
        return n < N ? m_apImages[n].load(std::memory_order_acquire) : nullptr;
    }

    // How many slots have been built.
    size_t nBuilt() const
    {
        size_t n = 0;
        for (const std::atomic<T*>& a : m_apImages)
            n += a.load(std::memory_order_acquire) ? 1 : 0;
        return n;
    }

private:
    T& cBuild(size_t n)
    {
        auto pcImage = std::make_unique<T>();
        if (m_fnInit)
            m_fnInit(*pcImage, n);
        T* pcExpected = nullptr;
        if (m_apImages[n].compare_exchange_strong(pcExpected, pcImage.get(), std::memory_order_acq_rel,
                                                  std::memory_order_acquire))
            return *pcImage.release();
        return *pcExpected; // another thread built it first
    }

    std::function<void(T&, size_t)> m_fnInit;
    std::array<std::atomic<T*>, N> m_apImages{};
};
