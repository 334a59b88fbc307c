#pragma once
// Something the finger can drag. The draggable router forwards press, hold and release.

namespace ww {

class IDraggable {
public:
    virtual ~IDraggable() = default;
    virtual void OnDragStart() = 0;
    virtual void OnDrag() = 0;
    virtual void OnDragEnd() = 0;
};

}  // namespace ww
