/*
 * Registers the test records and components under their field names, so that template text can set
 * members by key. Plain members are bound by pointer. The scale and explode entries are bound to a
 * getter and a setter, so loading them runs the setter's code.
 */
#include "TemplateTestTypes.h"

using namespace assets_test;

ENGINE_REGISTER_RECORD(assets_test::TplSettings) {
    t.Field("speed", &TplSettings::speed);
    t.Field("lives", &TplSettings::lives);
    t.Field("title", &TplSettings::title);
}

ENGINE_REGISTER_RECORD(assets_test::TplLimit) {
    t.Field("low", &TplLimit::low);
    t.Field("high", &TplLimit::high);
    t.Field("anchor", &TplLimit::anchor);
}

ENGINE_REGISTER_COMPONENT(assets_test::TplBody) { t.Field("mass", &TplBody::mass); }

ENGINE_REGISTER_COMPONENT(assets_test::TplJoint) {
    t.Field("connected", &TplJoint::connected);
    t.Field("anchor", &TplJoint::anchor);
    t.Field("limit", &TplJoint::limit);
    t.Field("chain", &TplJoint::chain);
}

ENGINE_REGISTER_COMPONENT(assets_test::TplRider) {
    t.Field("settings", &TplRider::settings);
    t.Field("spawn", &TplRider::spawn);
    t.Field("board", &TplRider::board);
    t.Field("label", &TplRider::label);
    t.Field("tint", &TplRider::tint);
    // SetScale counts its calls, which lets a test see that the loaded value came through it.
    t.Property("scale", &TplRider::Scale, &TplRider::SetScale);
}

ENGINE_REGISTER_COMPONENT(assets_test::TplThrowing) { t.Property("explode", &TplThrowing::Explode, &TplThrowing::SetExplode); }
