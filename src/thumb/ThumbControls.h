#pragma once
// How a rider turns a finger into riding, as the thumb has learnt it: the two gesture sets
// of the game (the skater's drag from the press point that steers, crouches and jumps, and
// the boards' hold-to-drive with a sideways drag that turns and a stroke down then up that
// jumps), with the numbers of the rider's own settings. The thumb asks it which drag gives
// the turn it wants; it never touches the rider.

class ThumbControls {
public:
    enum class Gestures {
        Skater,  ///< drag sideways steers, down past the threshold crouches, up out of it jumps
        Board,   ///< holding drives, sideways drag turns, a stroke down then up jumps
    };

    Gestures gestures = Gestures::Skater;
    float screenWidth = 540.0f;     ///< px
    float screenHeight = 960.0f;    ///< px
    float deadZonePixels = 30.0f;   ///< drag from the press point that does nothing

    // The skater (WobblejackSettings, AppSettings).
    bool turning = true;                  ///< the turning steering mode (else the sideways push)
    float steeringTorque = 10.0f;         ///< degrees per second per unit drag (turning mode)
    float lateralForce = 50.0f;           ///< m/s² per unit drag (sideways mode)
    float maxBoardSpeed = 15.0f;          ///< m/s, no steering push at or above it
    bool leanAssist = true;               ///< the lean pushes sideways too
    float leanDragRange = 0.2f;           ///< fraction of the width for full lean
    float maxLeanAngle = 25.0f;           ///< degrees
    float assistForce = 80.0f;            ///< m/s² at the assist's full angle
    float assistMaxAngle = 45.0f;         ///< degrees
    float crouchThreshold = 0.05f;        ///< fraction of the height, downward drag that crouches
    bool canJump = true;                  ///< a jump is armed by leaving a crouch upward
    float jumpSpeed = 5.0f;               ///< m/s upward that a jump gives
    float pushAcceleration = 0.0f;        ///< m/s² of the skater's crouch push (0: the boards)
    float airGravity = 9.81f;             ///< m/s² in the air

    // The boards.
    float maxRotateSpeed = 120.0f;        ///< degrees/s at full steer
    float swipeRotateRange = 0.15f;       ///< fraction of the width beyond the dead zone for full steer
    bool motionLagsHeading = false;       ///< the motion follows the heading only slowly (the ball board)

    /// The turn (degrees per second, positive to the right) that a steady sideways drag of
    /// dragPixels from the press point gives at speed (m/s).
    float TurnRate(float dragPixels, float speed) const;
    /// The sideways drag (px, signed) that gives a turn of degreesPerSecond at speed, at
    /// most maxPixels long; 0 for a turn too small to need one.
    float DragFor(float degreesPerSecond, float speed, float maxPixels) const;
    /// The downward drag (px) past which the skater crouches.
    float CrouchPixels() const { return deadZonePixels + crouchThreshold * screenHeight; }
    /// Sideways drag (px) beyond which a board steers no harder; 0 for the skater (no limit).
    float SteerSaturationPixels() const;
};
