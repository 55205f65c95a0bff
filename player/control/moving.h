// The state of an object drag with the mouse: the record being moved, the engine objects moving
// with it and where they started, the grab point and the buttons that drive it.
#pragma once

#include "platform/d3dx9/d3dx9math.h"
#include "platform/user32/user32.h"

#include <cstdint>
#include <vector>

class Object_;

namespace player {

// How close a collision-checked move comes to an obstacle; closer than this a move towards it is
// blocked.
inline constexpr float kCollisionGap = 0.01f;
// An animated drop draws this many steps before the final position.
inline constexpr int kDropAnimationSteps = 20;

struct MoveState {
    // The engine objects moving with the record (one reference each) and their world matrices
    // when the move started.
    std::vector<Object_*> moving;
    std::vector<D3DXMATRIX> startWorld;
    // The shown engine objects that do not move (one reference each): the obstacles and targets.
    std::vector<Object_*> others;
    D3DXVECTOR3 grab{0, 0, 0};       // the world point where the drag started
    D3DXVECTOR3 depth{0, 0, 0};      // the cursor is taken at this point's depth (the grab point's
                                     // until a right-button move changes it)
    D3DXVECTOR3 lastFree{0, 0, 0};   // the last position a collision-checked move reached
    D3DXVECTOR3 lastPoint{0, 0, 0};  // the last point the cursor gave
    POINT anchor{0, 0};              // the client point of the last button press
    int32_t pressed = -1;            // the record under that press, -1 when none
    D3DXVECTOR3 pressPoint{0, 0, 0}; // the world point picked there
    bool pendingLeft = false;        // the left button went down and no drag started yet
    bool rightDrag = false;          // the right button is down during a drag
    bool rightWhileMoving = false;   // the right button went down while a record was moving
    bool outside = false;            // the cursor was outside the client at the last move
    bool insertedByDrop = false;     // the record came by drag and drop and goes on a cancel
};

} // namespace player
