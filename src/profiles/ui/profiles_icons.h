#pragma once
// The tool-button and page images of the profiles editor: the desktop theme's
// icon where it has one, else our own drawing.

#include <QIcon>

enum class ProfilesImage {
    NewProfile,
    EditProfile,
    Delete,
    Profiles,
    AutoFillInfo,
    AutoFillFields,
    CustomFields,
    AddTag,
    EditTag,
};

QIcon profilesIcon(ProfilesImage image);
