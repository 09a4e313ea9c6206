/*
 * Declares the abstract set of user-facing texts as one const pure virtual getter per entry, each
 * returning a new QString. Entries that embed values take those values as parameters, so the
 * sentence around a value is worded by each language. A concrete language derives through the
 * protected constructor, which takes the canonical code, and can call pluralForm to choose between
 * a singular and a plural text by count. Callers only reach an instance by const reference through
 * textCatalogFor.
 */
#pragma once

#include <memory>
#include <QString>
#include <unicode/plurrule.h>

namespace brevalo {

// The text catalogue: one implementation per language, each with every entry, so that
// an entry forgotten in one language is a compile error rather than a blank on screen.
class TextCatalog {
public:
    // Virtual so that destroying a derived language catalogue through a TextCatalog pointer also
    // runs the derived destructor; the body is defaulted in the source file.
    virtual ~TextCatalog();
    // Declaring the copy operations deleted also suppresses the implicit moves, so a catalogue can
    // never be duplicated and is only passed by reference, matching the single instances
    // textCatalogFor returns.
    TextCatalog(const TextCatalog&) = delete;
    TextCatalog& operator=(const TextCatalog&) = delete;

    // Canonical language code of the catalogue ("fr", "es", "en"); chooses the plural rules.
    const QString localeName;

    // Shop link
    virtual QString urlBoutiqueNonConfiguree() const = 0;
    virtual QString urlBoutiqueInvalide() const = 0;
    virtual QString cleNonConfiguree() const = 0;
    virtual QString boutiqueDelaiDepasse() const = 0;
    // The only entry of this group that takes an argument; the detail arrives as ready-made text,
    // not as an error object.
    virtual QString apiInjoignable(const QString& detail) const = 0;
    virtual QString erreurCertificat() const = 0;
    virtual QString cleInvalide() const = 0;
    virtual QString reponseNonJson() const = 0;
    // The HTTP status arrives as an int, so turning the number into text is left to each
    // language's override.
    virtual QString apiErreurHttp(int code) const = 0;
    virtual QString reponseInattendue() const = 0;
    virtual QString marquageImpossible() const = 0;
    virtual QString changementEtatRefuse() const = 0;
    virtual QString envoiEmailEchoue() const = 0;
    virtual QString ouvertureRefusee() const = 0;
    // An error that carries no text of its own
    virtual QString erreurInconnue() const = 0;

    // Printer configuration
    virtual QString connexionBluetooth() const = 0;
    virtual QString connexionReseau() const = 0;
    virtual QString connexionWindows() const = 0;
    virtual QString langageStar() const = 0;
    virtual QString langageEscPos() const = 0;
    virtual QString piloteWindows() const = 0;
    // The location arrives already as text, so its spelling is fixed by the caller and the
    // catalogue only words the sentence around it.
    virtual QString enregistrementImprimanteImpossible(const QString& emplacement) const = 0;

    // Ticket
    virtual QString ticketRetrait() const = 0;
    virtual QString ticketCommande() const = 0;
    virtual QString ticketDate() const = 0;
    virtual QString ticketClient() const = 0;
    virtual QString ticketTelephone() const = 0;
    virtual QString ticketLivraison() const = 0;
    virtual QString ticketAucunProduit() const = 0;
    virtual QString ticketTotal() const = 0;
    virtual QString ticketReglement() const = 0;
    virtual QString ticketPaye() const = 0;
    virtual QString ticketDejaPaye() const = 0;
    virtual QString ticketResteAPayer() const = 0;
    virtual QString ticketMerci() const = 0;
    virtual QString ticketIdCommande() const = 0;
    virtual QString imageTicketImpossible() const = 0;

    // Printer status
    virtual QString capotOuvert() const = 0;
    virtual QString plusDePapier() const = 0;
    virtual QString horsLigne() const = 0;
    virtual QString problemePrefixe() const = 0;
    virtual QString pretePapierBientotEpuise() const = 0;
    virtual QString prete() const = 0;

    // Printer link: transports, Windows printers, test page
    virtual QString tcpInjoignable(const QString& host, int port, const QString& detail) const = 0;
    virtual QString tcpDelaiDepasse(const QString& host, int port) const = 0;
    virtual QString bluetoothAndroidUniquement() const = 0;
    virtual QString appareilSansNom() const = 0;
    // This entry and the three after it each take only the printer's name as text; none of them
    // receives an error code.
    virtual QString winIntrouvable(const QString& name) const = 0;
    virtual QString winRefuseRaw(const QString& name) const = 0;
    virtual QString winEnvoiSpouleurEchoue(const QString& name) const = 0;
    virtual QString winPiloteRefuse(const QString& name) const = 0;
    virtual QString winListeImpossible() const = 0;
    // Shown first under the default printer's name in the list of installed printers.
    virtual QString winParDefaut() const = 0;
    virtual QString testLangage() const = 0;
    virtual QString testPiloteWindows() const = 0;
    virtual QString testTexteNormal() const = 0;
    virtual QString testTexteGras() const = 0;
    virtual QString testDoubleTaille() const = 0;
    virtual QString testAccents() const = 0;
    virtual QString testCentre() const = 0;
    virtual QString testAligneDroite() const = 0;
    virtual QString testTraitBordABord() const = 0;
    virtual QString testImpressionOk() const = 0;

    // Printer wizard
    virtual QString retourEtape() const = 0;
    // Receives the step number as an int and nothing else, so everything else in the text is fixed
    // per language.
    virtual QString etapeSur(int n) const = 0;
    virtual QString etapeConnexion() const = 0;
    virtual QString etapeChoix() const = 0;
    virtual QString etapeTypePapier() const = 0;
    virtual QString etapeTest() const = 0;
    virtual QString imprimanteActuelle(const QString& name) const = 0;
    virtual QString commentBranchee() const = 0;
    virtual QString choixWindowsTitre() const = 0;
    virtual QString choixWindowsTexte() const = 0;
    virtual QString choixReseauTitre() const = 0;
    virtual QString choixReseauTexte() const = 0;
    virtual QString choixBluetoothTitre() const = 0;
    virtual QString choixBluetoothTexte() const = 0;
    virtual QString imprimantesInstallees() const = 0;
    virtual QString imprimantesReseau() const = 0;
    virtual QString imprimantesAppairees() const = 0;
    // Both values are QString, so a call that passes them in the wrong order still compiles; only
    // the parameter names tell them apart.
    virtual QString indiceAppairage(const QString& pin1, const QString& pin2) const = 0;
    virtual QString indiceReseau() const = 0;
    virtual QString rechercheReseau() const = 0;
    virtual QString rechercheEnCours() const = 0;
    virtual QString aucuneImprimanteInstallee() const = 0;
    virtual QString aucuneImprimanteTrouvee() const = 0;
    virtual QString aucunAppareilAppaire() const = 0;
    virtual QString relancerRecherche() const = 0;
    virtual QString ouvrirReglagesBluetooth() const = 0;
    virtual QString saisirAdresse() const = 0;
    virtual QString adresseIp() const = 0;
    virtual QString port() const = 0;
    virtual QString utiliserAdresse() const = 0;
    virtual QString saisissezAdresse() const = 0;
    virtual QString typeImprimante() const = 0;
    virtual QString typePropose() const = 0;
    virtual QString typeEscPosTitre() const = 0;
    virtual QString typeEscPosTexte() const = 0;
    virtual QString typeStarTitre() const = 0;
    virtual QString typeStarTexte() const = 0;
    virtual QString largeurPapier() const = 0;
    // The paper width is passed as a bare int, so formatting the number, and any unit written
    // after it, is up to the override.
    virtual QString papierMm(int mm) const = 0;
    virtual QString modeCompatibilite() const = 0;
    virtual QString modeCompatibiliteTexte() const = 0;
    virtual QString imprimerPageTest() const = 0;
    virtual QString impressionPageTest() const = 0;
    virtual QString pageTestNonEnvoyee() const = 0;
    virtual QString verifierWindows() const = 0;
    virtual QString verifierReseau() const = 0;
    virtual QString verifierBluetooth() const = 0;
    virtual QString essayerModeCompatibilite() const = 0;
    virtual QString modifierReglages() const = 0;
    virtual QString choisirAutreImprimante() const = 0;
    virtual QString transmiseSpouleur() const = 0;
    virtual QString etatNonRenvoye() const = 0;
    virtual QString imprimanteEtat(const QString& status) const = 0;
    virtual QString ticketSortiCorrectement() const = 0;
    virtual QString ouiEnregistrer() const = 0;
    virtual QString nonRienSorti() const = 0;
    virtual QString nonCaracteresBizarres() const = 0;
    virtual QString nonTropLarge() const = 0;
    virtual QString conseilPiloteOuType() const = 0;
    virtual QString conseilType() const = 0;
    virtual QString conseilLangage() const = 0;
    virtual QString conseilLargeur() const = 0;
    virtual QString essayerLangage(const QString& label) const = 0;
    virtual QString essayerCompatibilitePilote() const = 0;
    // Like papierMm, this entry takes the width as a bare int rather than as preformatted text.
    virtual QString essayerPapier(int mm) const = 0;

    // Dashboard: the noun after the order count, with its leading space
    virtual QString totalSuffixe(qint64 count) const = 0;

    // Contact links: no application takes the link; {what} is one of the two actions below
    virtual QString aucuneAppliPour(const QString& what) const = 0;
    virtual QString actionAppel() const = 0;
    virtual QString actionEnvoiSms() const = 0;

    // App shell, order card and screensaver
    // The product's name and the screensaver's signature read the same in every language.
    virtual QString nomApplication() const = 0;
    virtual QString signatureVeille() const = 0;
    virtual QString sloganAccueil() const = 0;
    virtual QString imprimer() const = 0;
    virtual QString reimprimer() const = 0;
    virtual QString boutonPrete() const = 0;
    // The time arrives as a string, as do the dates and amounts in the entries below, so their
    // format is settled before the catalogue sees them.
    virtual QString envoyeHeure(const QString& time) const = 0;
    virtual QString envoyerEmailPrete() const = 0;
    virtual QString emailPreteEnvoyeLe(const QString& sentOn) const = 0;
    virtual QString appelerClient() const = 0;
    virtual QString libelleSms() const = 0;
    virtual QString smsCommandePrete() const = 0;
    virtual QString commandeNonLiee() const = 0;
    virtual QString badgePaye() const = 0;
    virtual QString resteAPayer() const = 0;
    virtual QString dejaPaye(const QString& amount) const = 0;
    virtual QString colonneProduit() const = 0;
    virtual QString colonneQuantite() const = 0;
    virtual QString colonnePrixUnitaire() const = 0;
    virtual QString totalMontant(const QString& total) const = 0;
    virtual QString etatLibelle() const = 0;
    virtual QString pretAImprimer() const = 0;

    // Order desk: change of day, automatic printing, actions
    virtual QString changementJour(const QString& date) const = 0;
    virtual QString changementJourAutreDate(const QString& date) const = 0;
    // The reference comes first and the error second. Because both are QString, swapping them at a
    // call site still compiles.
    virtual QString impressionCommandeEchouee(const QString& ref, const QString& error) const = 0;
    virtual QString ticketEnvoyeVerifiez(const QString& ref, const QString& description) const = 0;
    virtual QString aucuneImprimante() const = 0;
    // Both the file and the error are QString, so arguments given in the wrong order would compile
    // without complaint.
    virtual QString registreImpressionsInutilisable(const QString& file, const QString& error) const = 0;
    virtual QString registreImpressionsEndommage(const QString& file, const QString& aside) const = 0;
    virtual QString boutiqueNonConfiguree() const = 0;

    // Dashboard screen, its panels and side menu
    virtual QString commandesDuJour(const QString& date) const = 0;
    virtual QString commandesDu(const QString& date) const = 0;
    virtual QString erreurBoutique(const QString& error) const = 0;
    virtual QString bandeauFermeAujourdhui() const = 0;
    virtual QString bandeauAucuneImprimante() const = 0;
    virtual QString renseignezBoutique() const = 0;
    virtual QString etatMisAJour(const QString& state) const = 0;
    virtual QString changementEtatImpossible(const QString& error) const = 0;
    virtual QString emailDejaEnvoyeTitre() const = 0;
    // Also takes two strings, with the reference before sentOn; the send date arrives already
    // formatted.
    virtual QString emailDejaEnvoyeTexte(const QString& reference, const QString& sentOn) const = 0;
    virtual QString annuler() const = 0;
    virtual QString renvoyer() const = 0;
    // The language arrives as text, not as a TextCatalog, so the sentence can name a language
    // other than this catalogue's own.
    virtual QString envoyeA(const QString& email, const QString& lang) const = 0;
    // This entry and the two after it share the same single error parameter, so one call site can
    // switch between them without changing its arguments.
    virtual QString envoiImpossible(const QString& error) const = 0;
    virtual QString smsImpossible(const QString& error) const = 0;
    virtual QString appelImpossible(const QString& error) const = 0;
    virtual QString ticketImprime(const QString& reference) const = 0;
    virtual QString ticketEnvoyeMaisErreur(const QString& reference, const QString& status) const = 0;
    virtual QString impressionImpossible(const QString& error) const = 0;
    virtual QString fermerAujourdhuiTitre() const = 0;
    virtual QString fermerAujourdhuiTexte() const = 0;
    virtual QString fermerPourAujourdhui() const = 0;
    virtual QString commandesRouvertes() const = 0;
    virtual QString commandesFermeesAujourdhui() const = 0;
    virtual QString ouvertureModifImpossible(const QString& error) const = 0;
    virtual QString choisirDate() const = 0;
    virtual QString actualiser() const = 0;
    virtual QString menu() const = 0;
    virtual QString ok() const = 0;
    virtual QString rouvrir() const = 0;
    virtual QString reessayer() const = 0;
    virtual QString configurer() const = 0;
    virtual QString configuration() const = 0;
    virtual QString aucuneCommandeJournee() const = 0;
    virtual QString aImprimer() const = 0;
    virtual QString imprimees() const = 0;
    virtual QString aucuneImprimanteCourt() const = 0;
    virtual QString impressionAutoDesactivee() const = 0;
    virtual QString commandesOuvertes() const = 0;
    virtual QString fermeAujourdhui() const = 0;
    virtual QString bloquerCommandesAujourdhui() const = 0;
    virtual QString totalPrefixe() const = 0;
    virtual QString testImpression() const = 0;
    virtual QString aPropos() const = 0;
    virtual QString versionMenu() const = 0;
    virtual QString droitsMenu() const = 0;

    // Settings screen
    virtual QString sectionBoutique() const = 0;
    virtual QString urlBoutique() const = 0;
    virtual QString aideUrl() const = 0;
    virtual QString cleSecurite() const = 0;
    virtual QString aideCle() const = 0;
    virtual QString actualisationSecondes() const = 0;
    virtual QString aideActualisation() const = 0;
    virtual QString testerBoutique() const = 0;
    virtual QString impressionAuto() const = 0;
    virtual QString impressionAutoDetail() const = 0;
    virtual QString sonNouvelleCommande() const = 0;
    virtual QString sonNouvelleCommandeDetail() const = 0;
    virtual QString testerSon() const = 0;
    virtual QString ecranVeille() const = 0;
    virtual QString ecranVeilleDetail() const = 0;
    virtual QString veilleApres() const = 0;
    virtual QString aideVeille() const = 0;
    virtual QString demarrerAvecOrdinateur() const = 0;
    virtual QString demarrerAvecOrdinateurDetail() const = 0;
    virtual QString demarrageAutoImpossible(const QString& error) const = 0;
    virtual QString langue() const = 0;
    virtual QString enregistrer() const = 0;
    virtual QString sectionImprimante() const = 0;
    virtual QString aucuneImprimanteConfiguree() const = 0;
    virtual QString imprimanteReseauOuPc() const = 0;
    virtual QString configurerImprimante() const = 0;
    virtual QString changerImprimante() const = 0;
    virtual QString testerLaConnexion() const = 0;
    virtual QString parametresEnregistres() const = 0;
    virtual QString cleNonEnregistree(const QString& error) const = 0;
    virtual QString enregistrementImpossible(const QString& error) const = 0;
    // Three strings, in the order shop, date and time, with nothing but the parameter names to
    // tell them apart at a call site.
    virtual QString connecteA(const QString& shop, const QString& date, const QString& time) const = 0;
    // The version is passed as text, so it is only worded here, never parsed or compared.
    virtual QString moduleServeur(const QString& name, const QString& version) const = 0;
    virtual QString moduleDesactive() const = 0;
    virtual QString heuresOuvertureDesactivees() const = 0;
    virtual QString pensezEnregistrer() const = 0;
    virtual QString erreurSon(const QString& error) const = 0;
    virtual QString joignableWindows() const = 0;
    virtual QString joignableSansEtat() const = 0;
    virtual QString connexionOk(const QString& status) const = 0;
    virtual QString connexionImpossible(const QString& error) const = 0;
    virtual QString imprimanteEnregistree(const QString& name) const = 0;
    virtual QString retour() const = 0;

    // Print test screen
    virtual QString touchezConfigurer() const = 0;
    virtual QString changer() const = 0;
    virtual QString ticketDeCaisse() const = 0;
    virtual QString imprimerLeTicket() const = 0;
    virtual QString impressionEnCours() const = 0;
    virtual QString pageDeTest() const = 0;
    virtual QString testerConnexionCourt() const = 0;
    virtual QString configurezDabord() const = 0;
    // This entry and the next three each take a label, and two of them also take a status. Texts
    // with and without a status are separate entries rather than one entry given an empty status.
    virtual QString succesTransmisWindows(const QString& label) const = 0;
    virtual QString succesSansEtat(const QString& label) const = 0;
    virtual QString etProbleme(const QString& label, const QString& status) const = 0;
    virtual QString succesAvecEtat(const QString& label, const QString& status) const = 0;
    virtual QString actionErreur(const QString& name, const QString& error) const = 0;
    virtual QString connexionReussie() const = 0;
    virtual QString pageTestEnvoyee() const = 0;
    virtual QString ticketImprimeCourt() const = 0;
    virtual QString nomTestConnexion() const = 0;
    virtual QString nomImpression() const = 0;

    // About screen
    virtual QString versionApplication() const = 0;
    virtual QString descriptionApplication() const = 0;
    virtual QString editeur() const = 0;
    virtual QString editeurDetail() const = 0;
    virtual QString siteDetail() const = 0;
    virtual QString droitsAuteur() const = 0;
    virtual QString mentionDroits() const = 0;
    virtual QString mentionLicence() const = 0;
    virtual QString mentionDonnees() const = 0;
    virtual QString mentionComposants() const = 0;
    virtual QString mentionMarques() const = 0;
    virtual QString licencesTiers() const = 0;
    virtual QString impossibleOuvrir(const QString& address) const = 0;
    // The sample receipt of the print test: 13 lines, the prices lined up in a monospace font.
    virtual QString ticketExemple() const = 0;

protected:
    // Protected and explicit: only a derived language catalogue can call it, and a bare QString
    // never converts implicitly into a catalogue. The code is taken by value, so the caller's
    // string can be moved in.
    explicit TextCatalog(QString canonicalCode);

    // The singular text when the language's plural rules give "one" for count, else the plural.
    QString pluralForm(qint64 count, const QString& singular, const QString& plural) const;

private:
    // Owned by the catalogue and freed with it. The constructor in the source leaves it null when
    // ICU cannot build rules for the code, and a null pointer makes the category fall back to one
    // for a count of exactly 1 and other for any other count. With rules, the category follows
    // CLDR: French gives one for 0 and 1, English only for 1, so a count of 0 reads singular in
    // French and plural in English.
    std::unique_ptr<icu::PluralRules> m_pluralRules;
};

// The catalogue of a supported language code ("fr", "es", "en"); throws std::invalid_argument
// for any other code.
const TextCatalog& textCatalogFor(const QString& languageCode);

} // namespace brevalo
