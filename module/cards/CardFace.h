#pragma once
// The drawn bank-card faces of the card screens. CardVisual is the large face
// with the chip, the number and the holder (the my-cards page shows them; the
// catalogue and the opening page show the face alone); MiniCardVisual is the
// small face without text beside a card in the card lists. Both pick the face
// picture by the card's type id, or failing that by the brand its scheme
// names, and draw a neutral dark face without one. They make no requests and
// take no taps. Main thread only.
#include <QString>
#include <QWidget>
#include <optional>

namespace cards {

struct CardFace {
    // The type id as given when its text is not empty; else "1" for a brand
    // naming MASTER, "111028" for one naming VISA (any case); else none.
    static std::optional<QString> extractCardTypeId(const QString& typeId, const QString& brand);
    // The face picture of a type id (the table in data/card-faces.json); none for any other id.
    static std::optional<QString> imageAssetById(const QString& typeId);
    // Fewer than 16 characters: unchanged; else three groups of four, each
    // followed by `separator`, then the rest ("4833 1700 0000 1001",
    // nineteen characters keep their last seven together).
    static QString formatCardNumber(const QString& number, QChar separator = QLatin1Char(' '));
};

class CardVisual : public QWidget {
public:
    struct Face {
        QString cardTypeId;
        QString brand;
        QString cardNumber;
        QString holderName;
        double radius = 16;
        bool showDetails = false;
        std::optional<int> height; // else width / 1.586
    };
    explicit CardVisual(Face face, QWidget* parent = nullptr);

    const Face& face() const { return face_; }
    // The picture the face draws; none for the dark face.
    std::optional<QString> picture() const { return picture_; }
    // The number line as drawn: the formatted number, or the placeholder.
    QString numberLine() const;
    // The holder line as drawn (upper case); empty when none is drawn.
    QString holderLine() const;

    bool hasHeightForWidth() const override { return !face_.height.has_value(); }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Face face_;
    std::optional<QString> picture_;
};

class MiniCardVisual : public QWidget {
public:
    MiniCardVisual(const QString& cardTypeId, const QString& brand, int width, int height, QWidget* parent = nullptr);
    std::optional<QString> picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> picture_;
};

} // namespace cards
