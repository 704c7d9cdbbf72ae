#pragma once

// Owners for the interfaces of Firebird's object API, so that an error path cannot leak
// one. The calls that end an object on the server (commit, rollback, detach, free,
// close, dropDatabase) also release it when they succeed: after such a call, ended(ref)
// gives the pointer up without releasing it again; when the call throws, the owner still
// holds the reference and drops it.

#include <memory>

struct FbReleaser {
    template <class T> void operator()(T* object) const { object->release(); }
};

// Builders and statuses are disposed, not released.
struct FbDisposer {
    template <class T> void operator()(T* object) const { object->dispose(); }
};

template <class T> using FbRef = std::unique_ptr<T, FbReleaser>;
template <class T> using FbDisposable = std::unique_ptr<T, FbDisposer>;

// The object was released by the call that ended it on the server.
template <class T> void ended(FbRef<T>& ref) { (void)ref.release(); }
