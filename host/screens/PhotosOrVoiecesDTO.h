#pragma once
// One profile photo or voice of a user as the IM server lists it, with the
// device's download state of its file.
#include <QVariantMap>

struct VoieceDownloadStatus {
    int status = 0; // 0 not downloaded, 1 downloading, 2 downloaded, 3 failed
    float progress = 0.f; // 0..1 while downloading
};

struct PhotosOrVoiecesDTO {
    QString resource_id;
    QString user_uid;
    QString res_type; // "0" photo, "1" voice
    QString res_file_name;
    QString res_human_size;
    QString res_size;
    QString view_count;
    QString create_time;
    VoieceDownloadStatus downloadStatus;

    static PhotosOrVoiecesDTO fromMap(const QVariantMap& map)
    {
        PhotosOrVoiecesDTO dto;
        dto.resource_id = map.value(QStringLiteral("resource_id")).toString();
        dto.user_uid = map.value(QStringLiteral("user_uid")).toString();
        dto.res_type = map.value(QStringLiteral("res_type")).toString();
        dto.res_file_name = map.value(QStringLiteral("res_file_name")).toString();
        dto.res_human_size = map.value(QStringLiteral("res_human_size")).toString();
        dto.res_size = map.value(QStringLiteral("res_size")).toString();
        dto.view_count = map.value(QStringLiteral("view_count")).toString();
        dto.create_time = map.value(QStringLiteral("create_time")).toString();
        return dto;
    }
};
