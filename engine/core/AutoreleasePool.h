#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Ref;

/// \brief Holds the references handed over by `Ref::autorelease()` until the next drain.
class AutoreleasePool {
public:
    /// \brief The process-wide pool (everything runs on the main thread).
    static AutoreleasePool& current();

    /// \brief Takes over one reference of `object`.
    void add(Ref* object);
    /// \brief Releases every held reference; objects autoreleased while draining wait for the next drain.
    void drain();
    /// \brief Number of references waiting.
    size_t size() const { return objects_.size(); }
    /// \brief True when `object` is waiting in the pool.
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

}  // namespace engine
