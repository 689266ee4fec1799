#pragma once
// The tunables of the human-model rider: how late it reacts, how long it holds a drag,
// how far off it aims and how it reads the course. Pixel figures are given for a screen
// referenceWidth pixels wide and scaled with the real width, so the same thumb plays any
// screen alike.

#include <string>

struct ThumbSettings {
    // ---- the hand ----
    bool handsOff = false;            ///< the thumb only watches and never touches (the run without input)
    bool trace = false;               ///< print each decision on stderr (development)
    float aimSigmaPixels = 6.0f;      ///< px at referenceWidth, standard deviation of the aim error on each axis
    float referenceWidth = 540.0f;    ///< px, the width the pixel figures are given for
    float holdSeconds = 0.4f;         ///< s, how long a drag is held before the next change (middle value)
    float holdJitter = 0.25f;         ///< each hold lasts holdSeconds × (1 ± holdJitter), uniformly
    float minHoldSeconds = 0.25f;     ///< s, never two changes closer than this
    float reactionSeconds = 0.2f;     ///< s, age of what the thumb acts on
    float moveSeconds = 0.1f;         ///< s, a new drag is reached over this (the finger slides there)
    float timingSigmaSeconds = 0.04f; ///< s, scatter of a timed gesture (the jump at a lip)
    float firstPressSeconds = 0.5f;   ///< s after the level starts, earliest first touch
    float liftSeconds = 0.15f;        ///< s the finger stays off the glass when it lifts to press again
    float maxDragFraction = 0.4f;     ///< the longest sideways drag, as a fraction of the width
    float crouchMarginPixels = 30.0f; ///< px at referenceWidth, how far past the crouch threshold it drags down
    float boardJumpStrokePixels = 60.0f;  ///< px at referenceWidth, the down stroke of a board's jump

    // ---- the eye and the plan ----
    float lookAheadSeconds = 1.2f;    ///< s of travel to the point it steers for
    float minLookAhead = 6.0f;        ///< m
    float maxLookAhead = 18.0f;       ///< m
    float boardHeadingRate = 2.5f;    ///< 1/s: a board's heading is turned toward the aim at this share of its error a second
    float ignoreTurnBelow = 1.5f;     ///< degrees per second; smaller corrections are not worth a drag
    float clearance = 1.3f;           ///< m kept between the board's line and an obstacle's side
    float edgeMargin = 1.0f;          ///< m kept from the road's edge
    float avoidWindow = 9.0f;         ///< m either side of an obstacle over which the line bends round it
    float cruiseSpeed = 7.0f;         ///< m/s; slower on a straight, the skater pushes
    float lineUpDistance = 35.0f;     ///< m before a gap's lip from which the thumb steers for the landing beyond it
    float jumpLeadSeconds = 0.12f;    ///< s before the lip that the jump is timed for
    float crouchSeconds = 0.3f;       ///< s the skater crouches (a board strokes down) before the jump
    float jumpSpeedMargin = 1.15f;    ///< the skater pushes until this many times the speed a gap needs
    float pushTurnLimit = 12.0f;      ///< degrees per second: short of a gap's speed, the skater pushes unless it needs a sharper turn
    float anticipation = 0.0f;        ///< share of its lateness (reaction, slide, half a hold) the thumb looks past

    /// Sets the number field called name (as written above) from text; false, with a
    /// message in error, for an unknown name or a value that is not a number.
    bool Set(const std::string& name, const std::string& value, std::string* error = nullptr);
};
