#pragma once
#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QToolButton;
class CompanyListModel;

// "Datos Empresas": browse, add, modify and remove companies.
class frmEmpr : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Browse, Add, Modify };

    explicit frmEmpr(QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    int currentId() const { return currentId_; }

    // Opens the branch list of the current company (set by the main window).
    std::function<void()> openBranches;

    QLineEdit* txtField0;   // CUIT (mask)
    QLineEdit* txtField1;   // business name
    QLineEdit* txtField2;   // trade name
    QLineEdit* txtField3;   // street
    QLineEdit* txtField4;   // number
    QLineEdit* txtField5;   // floor
    QLineEdit* txtField6;   // flat
    QLineEdit* txtField7;   // office
    QLineEdit* txtField8;   // postal code
    QLineEdit* txtField9;   // locality (read-only text)
    QLineEdit* txtField10;  // province (read-only text)
    QLineEdit* txtField11;  // e-mail
    QLineEdit* txtField12;  // telephones
    QRadioButton* OptJoF0;  // "Persona Jurídica"
    QRadioButton* OptJoF1;  // "Persona Física"
    QLabel* lblNombre;
    QComboBox* cboLocal;
    QComboBox* cboRubro;
    QLabel* lblTieneSuc;
    QRadioButton* OptTieneSuc0; // "Si"
    QRadioButton* OptTieneSuc1; // "No"
    QListView* ListEmpresas; // each entry carries its company id under Qt::UserRole
    QDateEdit* dtpInicio;
    QToolButton* imgBuscar;
    QLabel* lblBuscar;
    QPushButton* cmdSucursales;
    QPushButton* cmdAgregar;
    QPushButton* cmdModificar;
    QPushButton* cmdBorrar;
    QPushButton* cmdGrabar;
    QPushButton* cmdCerrar;
    QPushButton* cmdCancelar;

    void Agregar();
    void Modificar();
    bool Grabar();
    void Cancelar();
    void Borrar();
    // Runs the locality lookup of the postal-code field; quiet: no reminder.
    // offer: a well-formed code that finds no locality may be added to the list.
    void BuscarLocalidad(bool quiet, bool offer = false);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillCategories();
    void fillCompanies(int selectId);
    void display(int id);
    void clearFields();
    void setMode(Mode mode);
    void lock(bool locked);
    void updateBranchButton();
    void localityChosen(int index);
    void personKindChanged();
    void hasBranchesChanged();
    void checkCuitOnLeave(QWidget* next);
    void checkCuitAfterMove();
    void checkStartDate();
    bool validate();
    QList<QLineEdit*> textFields() const;

    Mode mode_ = Mode::Browse;
    int currentId_ = 0;
    bool settingBranches_ = false; // the window itself moves the Si/No choice
    bool checkingCuit_ = false;
    bool fillingList_ = false; // the window itself moves the list's selection
    CompanyListModel* companies_;
};
