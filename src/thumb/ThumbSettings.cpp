/*
 * Turns a name and a text into one float member, through a table that pairs each name with a
 * member pointer, so a single parse and check serves all the number fields. The member is written
 * only after every check has passed, so a failed call leaves the settings as they were.
 */
#include "thumb/ThumbSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

bool ThumbSettings::Set(const std::string& name, const std::string& value, std::string* error) {
    // A new float setting needs a row here to be settable by name. The bool switches handsOff and
    // trace do not fit the member type, so their names end in the unknown-name error.
    const std::pair<const char*, float ThumbSettings::*> fields[] = {
        {"aimSigmaPixels", &ThumbSettings::aimSigmaPixels},
        {"referenceWidth", &ThumbSettings::referenceWidth},
        {"holdSeconds", &ThumbSettings::holdSeconds},
        {"holdJitter", &ThumbSettings::holdJitter},
        {"minHoldSeconds", &ThumbSettings::minHoldSeconds},
        {"reactionSeconds", &ThumbSettings::reactionSeconds},
        {"moveSeconds", &ThumbSettings::moveSeconds},
        {"timingSigmaSeconds", &ThumbSettings::timingSigmaSeconds},
        {"firstPressSeconds", &ThumbSettings::firstPressSeconds},
        {"liftSeconds", &ThumbSettings::liftSeconds},
        {"maxDragFraction", &ThumbSettings::maxDragFraction},
        {"crouchMarginPixels", &ThumbSettings::crouchMarginPixels},
        {"boardJumpStrokePixels", &ThumbSettings::boardJumpStrokePixels},
        {"lookAheadSeconds", &ThumbSettings::lookAheadSeconds},
        {"minLookAhead", &ThumbSettings::minLookAhead},
        {"maxLookAhead", &ThumbSettings::maxLookAhead},
        {"boardHeadingRate", &ThumbSettings::boardHeadingRate},
        {"ignoreTurnBelow", &ThumbSettings::ignoreTurnBelow},
        {"clearance", &ThumbSettings::clearance},
        {"edgeMargin", &ThumbSettings::edgeMargin},
        {"avoidWindow", &ThumbSettings::avoidWindow},
        {"cruiseSpeed", &ThumbSettings::cruiseSpeed},
        {"lineUpDistance", &ThumbSettings::lineUpDistance},
        {"jumpLeadSeconds", &ThumbSettings::jumpLeadSeconds},
        {"crouchSeconds", &ThumbSettings::crouchSeconds},
        {"jumpSpeedMargin", &ThumbSettings::jumpSpeedMargin},
        {"pushTurnLimit", &ThumbSettings::pushTurnLimit},
        {"anticipation", &ThumbSettings::anticipation},
    };
    for (const auto& [field, member] : fields) {
        if (name != field) continue;
        // strtof sets errno on a range error but never clears it, so a stale value would reject a
        // good number.
        errno = 0;
        char* end = nullptr;
        const float v = std::strtof(value.c_str(), &end);
        // "0.4" passes; "0.4s" stops at the s and fails. Empty text needs its own test because end
        // then already points at the terminator. "1e50" is caught through errno, and "inf" or
        // "nan", which parse without an error, by isfinite.
        if (value.empty() || *end != '\0' || errno != 0 || !std::isfinite(v)) {
            if (error) *error = "'" + value + "' is not a number for " + name;
            return false;
        }
        this->*member = v;
        return true;
    }
    if (error) *error = "no thumb setting called '" + name + "'";
    return false;
}
