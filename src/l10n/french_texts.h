/*
 * Provides the French wording for the program's messages, labels and help texts by overriding the
 * text catalog's virtual accessors one by one. Each accessor returns a new QString. Accessors that
 * take arguments fill numbered %n markers with QString::arg, so callers pass raw values such as a
 * host, a port, an error or an order reference and get back a finished sentence. The class adds no
 * state of its own, so its methods can be called in any order and as often as needed. The methods
 * are grouped by the screens and subsystems that use them: shop link, printer setup and status,
 * ticket, dashboard, settings, print test and about screen.
 */
#pragma once

#include "l10n/text_catalog.h"

namespace brevalo {
// Because the class is final and every accessor is marked override, the compiler rejects any
// method whose signature no longer matches a virtual in TextCatalog. No further subclass can
// change these texts.
class FrenchTexts final : public TextCatalog {
public:
    // Passes "fr" as the catalog's language code and does nothing else, so building an instance
    // costs only that one string.
    FrenchTexts() : TextCatalog(QStringLiteral("fr")) {}

    // Shop link
    QString urlBoutiqueNonConfiguree() const override { return QStringLiteral("URL de la boutique non configurée"); }
    // This key is separate from urlBoutiqueNonConfiguree. It covers a URL that is present but
    // rejected, while the other covers a URL that is absent.
    QString urlBoutiqueInvalide() const override { return QStringLiteral("URL de la boutique invalide"); }
    // This key covers the security key being absent, while cleInvalide covers a key the shop
    // refused.
    QString cleNonConfiguree() const override { return QStringLiteral("Clé de sécurité non configurée"); }
    QString boutiqueDelaiDepasse() const override { return QStringLiteral("La boutique ne répond pas (délai dépassé)"); }
    // The detail is inserted verbatim after the colon. French typography keeps a space before a
    // colon that introduces text, so apiInjoignable("timeout") gives "Boutique injoignable :
    // timeout". Host:port pairs and clock times elsewhere keep no space.
    QString apiInjoignable(const QString& detail) const override { return QStringLiteral("Boutique injoignable : %1").arg(detail); }
    QString erreurCertificat() const override { return QStringLiteral("Erreur de certificat HTTPS"); }
    QString cleInvalide() const override { return QStringLiteral("Clé de sécurité invalide"); }
    // The parenthetical question points the user to a wrong shop URL as the likely cause.
    // reponseInattendue below has the same opening but no hint, so the two remain separate keys.
    QString reponseNonJson() const override { return QStringLiteral("Réponse inattendue de la boutique (URL de la boutique incorrecte ?)"); }
    // arg(int) formats the code in base 10 with no padding, so apiErreurHttp(503) gives "Erreur
    // HTTP 503 de la boutique".
    QString apiErreurHttp(int code) const override { return QStringLiteral("Erreur HTTP %1 de la boutique").arg(code); }
    QString reponseInattendue() const override { return QStringLiteral("Réponse inattendue de la boutique"); }
    // Each of the next four messages names one shop-side action: marking as printed, changing
    // state, sending email and toggling order opening. Callers can therefore report which request
    // failed.
    QString marquageImpossible() const override { return QStringLiteral("Impossible de marquer la commande comme imprimée"); }
    QString changementEtatRefuse() const override { return QStringLiteral("Changement d'état refusé"); }
    QString envoiEmailEchoue() const override { return QStringLiteral("Échec de l'envoi de l'email"); }
    QString ouvertureRefusee() const override { return QStringLiteral("Impossible de modifier l'ouverture des commandes"); }
    // This generic fallback takes no argument, so no detail of the failed operation reaches the
    // user through it.
    QString erreurInconnue() const override { return QStringLiteral("Erreur inconnue"); }

    // Printer configuration
    QString connexionBluetooth() const override { return QStringLiteral("Bluetooth"); }
    // The three connexion* labels name the link kinds. The verifier* hints at 151 to 153 give one
    // check-list for each of the same three kinds.
    QString connexionReseau() const override { return QStringLiteral("Réseau"); }
    // The text is identical to choixWindowsTitre at 115. Because they are separate keys, changing
    // one leaves the other untouched.
    QString connexionWindows() const override { return QStringLiteral("Installée sur ce PC"); }
    // The trailing ellipsis is the single Unicode character … and not three dots. QStringLiteral
    // stores it as one UTF-16 unit.
    QString langageStar() const override { return QStringLiteral("STAR (TSP100…)"); }
    QString langageEscPos() const override { return QStringLiteral("Epson et compatibles (ESC/POS)"); }
    QString piloteWindows() const override { return QStringLiteral("pilote Windows"); }
    // The location text is placed inside the parentheses exactly as the caller passes it. Nothing
    // is quoted or escaped.
    QString enregistrementImprimanteImpossible(const QString& emplacement) const override
    {
        // QString::arg replaces the lowest-numbered marker, so a location containing "%2" is
        // inserted literally, because there is no %2 left to expand.
        return QStringLiteral("Impossible d'enregistrer l'imprimante dans les préférences (%1)").arg(emplacement);
    }

    // Ticket
    QString ticketRetrait() const override { return QStringLiteral("RETRAIT"); }
    // Field labels such as Commande, Date and Client are in title case, while section headings
    // such as RETRAIT, LIVRAISON, TOTAL and PAYÉ are in capitals. Keep that split when adding
    // labels.
    QString ticketCommande() const override { return QStringLiteral("Commande"); }
    QString ticketDate() const override { return QStringLiteral("Date"); }
    QString ticketClient() const override { return QStringLiteral("Client"); }
    QString ticketTelephone() const override { return QStringLiteral("Téléphone"); }
    QString ticketLivraison() const override { return QStringLiteral("LIVRAISON"); }
    // The parentheses belong to the text itself. They mark an empty product list on the ticket.
    QString ticketAucunProduit() const override { return QStringLiteral("(aucun produit)"); }
    QString ticketTotal() const override { return QStringLiteral("TOTAL"); }
    QString ticketReglement() const override { return QStringLiteral("Règlement"); }
    // The É is a non-ASCII character sent to the printer. testAccents at 100 prints similar
    // characters so a wrong code page shows up during setup.
    QString ticketPaye() const override { return QStringLiteral("PAYÉ"); }
    QString ticketDejaPaye() const override { return QStringLiteral("Déjà payé"); }
    // This pairs with ticketDejaPaye: one labels the amount already settled, the other the amount
    // still due. Both are separate from the on-screen resteAPayer at 199.
    QString ticketResteAPayer() const override { return QStringLiteral("RESTE À PAYER"); }
    QString ticketMerci() const override { return QStringLiteral("Merci de votre commande !"); }
    QString ticketIdCommande() const override { return QStringLiteral("ID commande"); }
    // The message takes no argument, so the cause of the image failure is not passed to the user
    // here.
    QString imageTicketImpossible() const override { return QStringLiteral("Impossible de générer l'image du ticket"); }

    // Printer status
    QString capotOuvert() const override { return QStringLiteral("capot ouvert"); }
    // The status words are kept in lower case, unlike prete, so they read correctly after a prefix
    // inside a sentence.
    QString plusDePapier() const override { return QStringLiteral("plus de papier"); }
    QString horsLigne() const override { return QStringLiteral("hors ligne"); }
    // The trailing space lets a status follow directly, for example "Problème : " followed by
    // "plus de papier" gives "Problème : plus de papier".
    QString problemePrefixe() const override { return QStringLiteral("Problème : "); }
    // This is a distinct state from prete. It reports the printer as usable while warning that
    // paper is running low.
    QString pretePapierBientotEpuise() const override { return QStringLiteral("Prête (papier bientôt épuisé)"); }
    QString prete() const override { return QStringLiteral("Prête"); }

    // Printer link: transports, Windows printers, test page
    QString tcpInjoignable(const QString& host, int port, const QString& detail) const override
    {
        return QStringLiteral("Imprimante réseau %1:%2 injoignable (%3). Vérifiez l'adresse IP et que l'imprimante est allumée sur le même réseau.")
            .arg(host, QString::number(port), detail);
    }
    // This uses the same host:port layout as tcpInjoignable but has no detail slot, because a
    // timeout carries no extra reason.
    QString tcpDelaiDepasse(const QString& host, int port) const override
    {
        // Because there is no space around the colon in %1:%2, the address reads as a single
        // host:port token.
        return QStringLiteral("Imprimante réseau %1:%2 : délai de connexion dépassé.").arg(host, QString::number(port));
    }
    // The message states a platform limit and takes no argument.
    QString bluetoothAndroidUniquement() const override { return QStringLiteral("Bluetooth disponible uniquement sur Android"); }
    // This label is shown for a discovered device that reports no name.
    QString appareilSansNom() const override { return QStringLiteral("Appareil sans nom"); }
    QString winIntrouvable(const QString& name) const override
    {
        // The printer name is wrapped in French guillemets, so names containing spaces stay
        // readable as one unit.
        return QStringLiteral("Imprimante Windows « %1 » introuvable ou inaccessible.").arg(name);
    }
    QString winRefuseRaw(const QString& name) const override
    {
        // The advice quotes "via le pilote Windows", which matches the wording of
        // modeCompatibilite at 146. Keep the two in agreement so the user can find the option it
        // names.
        return QStringLiteral("Le pilote de « %1 » refuse l'envoi direct (RAW). Activez le mode compatibilité « via le pilote Windows ».").arg(name);
    }
    QString winEnvoiSpouleurEchoue(const QString& name) const override
    {
        // This covers a failure handing data to the spooler, while winPiloteRefuse below covers
        // the driver refusing the job. They are separate keys for separate failure points.
        return QStringLiteral("Échec de l'envoi au spouleur Windows (« %1 »).").arg(name);
    }
    QString winPiloteRefuse(const QString& name) const override
    {
        return QStringLiteral("Le pilote de « %1 » a refusé l'impression.").arg(name);
    }
    // This is a failure to enumerate installed printers. It takes no argument, so no system error
    // text is shown.
    QString winListeImpossible() const override { return QStringLiteral("Impossible de lister les imprimantes Windows"); }
    // This short tag marks the system default printer in a list.
    QString winParDefaut() const override { return QStringLiteral("Par défaut"); }
    // This and testPiloteWindows are field labels printed on the test page.
    QString testLangage() const override { return QStringLiteral("Langage"); }
    QString testPiloteWindows() const override { return QStringLiteral("Pilote Windows"); }
    // The next several lines each label one formatting sample on the test page: normal, bold,
    // double size, centred and right-aligned.
    QString testTexteNormal() const override { return QStringLiteral("Texte normal"); }
    QString testTexteGras() const override { return QStringLiteral("Texte en gras"); }
    QString testDoubleTaille() const override { return QStringLiteral("Double taille"); }
    // The line prints é è ê à ç ù ô ï and the euro sign together. Any character the printer's code
    // page lacks shows up here as garbage, which matches the answer offered at 163.
    QString testAccents() const override { return QStringLiteral("Accents : é è ê à ç ù ô ï €"); }
    QString testCentre() const override { return QStringLiteral("Centré"); }
    QString testAligneDroite() const override { return QStringLiteral("Aligné à droite"); }
    // This refers to the rule printed just above it on the test page. conseilLargeur at 168
    // repeats the same sentence, so edit both together.
    QString testTraitBordABord() const override { return QStringLiteral("Le trait ci-dessus doit aller d'un bord à l'autre du papier."); }
    QString testImpressionOk() const override { return QStringLiteral("Impression OK !"); }

    // Printer wizard
    QString retourEtape() const override { return QStringLiteral("Retour"); }
    // The total of 4 is literal text and n is not checked, so etapeSur(3) gives "Étape 3 sur 4".
    // The four step titles at 109 to 112 match that count, so a step added or removed needs this
    // string changed too.
    QString etapeSur(int n) const override { return QStringLiteral("Étape %1 sur 4").arg(n); }
    QString etapeConnexion() const override { return QStringLiteral("Type de connexion"); }
    QString etapeChoix() const override { return QStringLiteral("Choisir l'imprimante"); }
    QString etapeTypePapier() const override { return QStringLiteral("Type et papier"); }
    QString etapeTest() const override { return QStringLiteral("Test"); }
    // The current printer's name is appended after the colon as passed.
    QString imprimanteActuelle(const QString& name) const override { return QStringLiteral("Imprimante actuelle : %1").arg(name); }
    QString commentBranchee() const override { return QStringLiteral("Comment est branchée l'imprimante ?"); }
    QString choixWindowsTitre() const override { return QStringLiteral("Installée sur ce PC"); }
    // The example model in the parentheses is prose only. Nothing here depends on it.
    QString choixWindowsTexte() const override { return QStringLiteral("USB, réseau ou partagée : déjà visible dans « Imprimantes et scanners » de Windows (ex. Epson TM-T20)."); }
    QString choixReseauTitre() const override { return QStringLiteral("Réseau (Wi-Fi ou câble)"); }
    // Together with choixWindowsTexte and choixBluetoothTexte, this gives one explanation line
    // under each of the three connection titles.
    QString choixReseauTexte() const override { return QStringLiteral("L'imprimante a sa propre adresse IP sur le même réseau."); }
    QString choixBluetoothTitre() const override { return QStringLiteral("Bluetooth"); }
    QString choixBluetoothTexte() const override { return QStringLiteral("Imprimante appairée avec ce téléphone (ex. STAR TSP143IIIBI)."); }
    // There is one list heading for each connection kind: installed, found on the network and
    // paired.
    QString imprimantesInstallees() const override { return QStringLiteral("Imprimantes installées sur ce PC"); }
    QString imprimantesReseau() const override { return QStringLiteral("Imprimantes trouvées sur le réseau"); }
    QString imprimantesAppairees() const override { return QStringLiteral("Imprimantes appairées"); }
    // The two PIN codes are supplied by the caller in order. For example, ("1111", "2222") gives
    // "(code PIN habituel : 1111 ou 2222)". The message itself holds no codes.
    QString indiceAppairage(const QString& pin1, const QString& pin2) const override { return QStringLiteral("L'imprimante doit d'abord être appairée dans les réglages Bluetooth du téléphone (code PIN habituel : %1 ou %2).").arg(pin1, pin2); }
    // The port 9100 and the FEED-button tip are part of the prose, not parameters. This text will
    // not follow a change in the port that is actually scanned.
    QString indiceReseau() const override { return QStringLiteral("Recherche des imprimantes qui acceptent l'impression directe (port 9100). Si la vôtre n'apparaît pas, saisissez son adresse IP ci-dessous : elle est imprimée sur sa page d'autotest (bouton FEED maintenu à l'allumage)."); }
    QString rechercheReseau() const override { return QStringLiteral("Recherche sur le réseau…"); }
    // This short form suits a button or a narrow label, while rechercheReseau above names the
    // network explicitly.
    QString rechercheEnCours() const override { return QStringLiteral("Recherche…"); }
    // There are three empty-result messages, one for each connection kind.
    QString aucuneImprimanteInstallee() const override { return QStringLiteral("Aucune imprimante installée dans Windows."); }
    QString aucuneImprimanteTrouvee() const override { return QStringLiteral("Aucune imprimante trouvée automatiquement."); }
    QString aucunAppareilAppaire() const override { return QStringLiteral("Aucun appareil appairé."); }
    QString relancerRecherche() const override { return QStringLiteral("Relancer la recherche"); }
    QString ouvrirReglagesBluetooth() const override { return QStringLiteral("Ouvrir les réglages Bluetooth"); }
    QString saisirAdresse() const override { return QStringLiteral("Saisir l'adresse manuellement"); }
    QString adresseIp() const override { return QStringLiteral("Adresse IP"); }
    QString port() const override { return QStringLiteral("Port"); }
    QString utiliserAdresse() const override { return QStringLiteral("Utiliser cette adresse"); }
    // The example IP address is part of the guidance text and is not a default value.
    QString saisissezAdresse() const override { return QStringLiteral("Saisissez l'adresse IP de l'imprimante (ex. 192.168.1.50)."); }
    QString typeImprimante() const override { return QStringLiteral("Type d'imprimante"); }
    // This tells the user that the preselected type is guessed from the printer name and is
    // confirmed by the test print.
    QString typePropose() const override { return QStringLiteral("Proposé d'après le nom ; le test vous dira si c'est le bon."); }
    QString typeEscPosTitre() const override { return QStringLiteral("Epson et compatibles (ESC/POS)"); }
    // The list of brands is descriptive text only and selects nothing.
    QString typeEscPosTexte() const override { return QStringLiteral("Epson TM, Bixolon, Citizen, Xprinter, Munbyn… — la plupart des imprimantes ticket"); }
    QString typeStarTitre() const override { return QStringLiteral("STAR (TSP100 / TSP143)"); }
    QString typeStarTexte() const override { return QStringLiteral("Imprimantes STAR « graphiques »"); }
    QString largeurPapier() const override { return QStringLiteral("Largeur du papier"); }
    // The number is formatted in base 10 before " mm", so papierMm(80) gives "80 mm".
    QString papierMm(int mm) const override { return QStringLiteral("%1 mm").arg(mm); }
    QString modeCompatibilite() const override { return QStringLiteral("Mode compatibilité (via le pilote Windows)"); }
    // This warns that in compatibility mode the cut and paper length come from the driver
    // settings, not from this program's commands.
    QString modeCompatibiliteTexte() const override { return QStringLiteral("À utiliser si l'impression directe ne fonctionne pas. La coupe et la longueur du papier dépendent alors des réglages du pilote."); }
    QString imprimerPageTest() const override { return QStringLiteral("Imprimer une page de test"); }
    QString impressionPageTest() const override { return QStringLiteral("Impression de la page de test…"); }
    // This is the headline for a failed test page, followed by one of the three verifier* hints
    // that matches the connection kind.
    QString pageTestNonEnvoyee() const override { return QStringLiteral("La page de test n'a pas pu être envoyée"); }
    QString verifierWindows() const override { return QStringLiteral("Vérifiez que l'imprimante est allumée et prête dans Windows."); }
    QString verifierReseau() const override { return QStringLiteral("Vérifiez l'adresse IP, que l'imprimante est allumée et que l'appareil est sur le même réseau."); }
    QString verifierBluetooth() const override { return QStringLiteral("Vérifiez que l'imprimante est allumée, appairée, à portée, et qu'aucun autre appareil n'y est connecté."); }
    // This button text offers the compatibility mode described at 146.
    QString essayerModeCompatibilite() const override { return QStringLiteral("Essayer le mode compatibilité"); }
    QString modifierReglages() const override { return QStringLiteral("Modifier les réglages"); }
    QString choisirAutreImprimante() const override { return QStringLiteral("Choisir une autre imprimante"); }
    // This wording is used when the job was only handed to the spooler, so no printer status can
    // be reported.
    QString transmiseSpouleur() const override { return QStringLiteral("Transmise au spouleur Windows."); }
    // This covers a send that succeeded without any status reply from the printer.
    QString etatNonRenvoye() const override { return QStringLiteral("L'imprimante n'a pas renvoyé son état."); }
    // The status description is appended after "Imprimante : ".
    QString imprimanteEtat(const QString& status) const override { return QStringLiteral("Imprimante : %1").arg(status); }
    QString ticketSortiCorrectement() const override { return QStringLiteral("Le ticket est-il sorti correctement ?"); }
    QString ouiEnregistrer() const override { return QStringLiteral("Oui, enregistrer cette imprimante"); }
    QString nonRienSorti() const override { return QStringLiteral("Non, rien n'est sorti"); }
    QString nonCaracteresBizarres() const override { return QStringLiteral("Non, caractères bizarres ou ticket incomplet"); }
    QString nonTropLarge() const override { return QStringLiteral("Non, trop large ou trop étroit"); }
    QString conseilPiloteOuType() const override { return QStringLiteral("Le pilote a peut-être ignoré les commandes directes, ou le type d'imprimante ne correspond pas."); }
    QString conseilType() const override { return QStringLiteral("Le type d'imprimante ne correspond probablement pas. Vérifiez aussi le papier et le capot."); }
    QString conseilLangage() const override { return QStringLiteral("L'imprimante ne comprend pas ce langage : essayez l'autre type."); }
    QString conseilLargeur() const override { return QStringLiteral("Le trait de la page de test doit aller d'un bord à l'autre du papier."); }
    // The label is wrapped in guillemets, so essayerLangage("X") gives "Essayer « X »".
    QString essayerLangage(const QString& label) const override { return QStringLiteral("Essayer « %1 »").arg(label); }
    QString essayerCompatibilitePilote() const override { return QStringLiteral("Essayer le mode compatibilité (pilote Windows)"); }
    // essayerPapier(80) gives "Essayer le papier 80 mm", using the same unit wording as papierMm.
    QString essayerPapier(int mm) const override { return QStringLiteral("Essayer le papier %1 mm").arg(mm); }

    // Dashboard
    QString totalSuffixe(qint64 count) const override
    {
        // The choice between the singular and plural suffix for a given count, including zero, is
        // made by the base class's pluralForm. The leading space lets the suffix follow a number
        // directly, so "12" becomes "12 commandes".
        return pluralForm(count, QStringLiteral(" commande"), QStringLiteral(" commandes"));
    }

    // Contact links
    QString aucuneAppliPour(const QString& what) const override { return QStringLiteral("Aucune application disponible pour %1 sur cet appareil.").arg(what); }
    // The article is included, so the text completes aucuneAppliPour: "Aucune application
    // disponible pour l'appel sur cet appareil."
    QString actionAppel() const override { return QStringLiteral("l'appel"); }
    // This is written in the same way to fit after "pour" in aucuneAppliPour.
    QString actionEnvoiSms() const override { return QStringLiteral("l'envoi de SMS"); }

    // App shell, order card and screensaver
    QString nomApplication() const override { return QStringLiteral("Brevalo"); }
    QString signatureVeille() const override { return QStringLiteral("Brevalo by Talvenor"); }
    // This tagline is separate from nomApplication, so the name and the slogan can change
    // independently.
    QString sloganAccueil() const override { return QStringLiteral("Impression automatique des commandes"); }
    QString imprimer() const override { return QStringLiteral("Imprimer"); }
    QString reimprimer() const override { return QStringLiteral("Réimprimer"); }
    // The text equals prete at 63, but this key labels a button. Changing either one leaves the
    // other as it is.
    QString boutonPrete() const override { return QStringLiteral("Prête"); }
    // The time string is appended as passed, so "14:32" gives "Envoyé 14:32".
    QString envoyeHeure(const QString& time) const override { return QStringLiteral("Envoyé %1").arg(time); }
    QString envoyerEmailPrete() const override { return QStringLiteral("Envoyer l'email « commande prête » au client"); }
    // sentOn is placed after "le", so it is expected to read as a date or date and time already
    // formatted by the caller.
    QString emailPreteEnvoyeLe(const QString& sentOn) const override { return QStringLiteral("Email « commande prête » envoyé le %1").arg(sentOn); }
    QString appelerClient() const override { return QStringLiteral("Appeler le client"); }
    QString libelleSms() const override { return QStringLiteral("SMS"); }
    QString smsCommandePrete() const override { return QStringLiteral("SMS « commande prête »"); }
    QString commandeNonLiee() const override { return QStringLiteral("Commande non liée"); }
    // The text is identical to ticketPaye at 50. One is an on-screen badge and the other printed
    // ticket text.
    QString badgePaye() const override { return QStringLiteral("PAYÉ"); }
    QString resteAPayer() const override { return QStringLiteral("Reste à payer"); }
    // The amount arrives already formatted, and the message starts in lower case so it can follow
    // other text on the card.
    QString dejaPaye(const QString& amount) const override { return QStringLiteral("déjà payé %1").arg(amount); }
    QString colonneProduit() const override { return QStringLiteral("PRODUIT"); }
    QString colonneQuantite() const override { return QStringLiteral("QTÉ"); }
    // The column headings are in capitals, and this one is abbreviated to keep the column narrow.
    QString colonnePrixUnitaire() const override { return QStringLiteral("PRIX UNIT."); }
    // This embeds the amount, while totalPrefixe at 260 gives only the prefix with a trailing
    // space for callers that build the rest themselves.
    QString totalMontant(const QString& total) const override { return QStringLiteral("Total : %1").arg(total); }
    QString etatLibelle() const override { return QStringLiteral("État :"); }
    QString pretAImprimer() const override { return QStringLiteral("Prêt à imprimer…"); }

    // Order desk
    QString changementJour(const QString& date) const override { return QStringLiteral("Changement de jour : commandes du %1.").arg(date); }
    // This variant is for when the user is viewing a date other than the new day. It points them
    // to the calendar instead of switching the view.
    QString changementJourAutreDate(const QString& date) const override { return QStringLiteral("Changement de jour : vous consultez toujours le %1. Utilisez le calendrier pour revenir à aujourd'hui.").arg(date); }
    // The reference follows a literal '#', so callers pass it without one. For example, ("42",
    // "plus de papier") gives "Impression de la commande #42 impossible : plus de papier. Nouvel
    // essai…".
    QString impressionCommandeEchouee(const QString& ref, const QString& error) const override { return QStringLiteral("Impression de la commande #%1 impossible : %2. Nouvel essai à la prochaine actualisation.").arg(ref, error); }
    // This uses the same '#'+reference layout. It reports a ticket that was sent while the printer
    // reported a problem.
    QString ticketEnvoyeVerifiez(const QString& ref, const QString& description) const override { return QStringLiteral("Ticket #%1 envoyé, mais imprimante : %2. Vérifiez-le et réimprimez si besoin.").arg(ref, description); }
    QString aucuneImprimante() const override { return QStringLiteral("Aucune imprimante configurée"); }
    // The message explains the consequence of an unusable print log: printing continues, but
    // tickets may come out twice after a restart.
    QString registreImpressionsInutilisable(const QString& file, const QString& error) const override { return QStringLiteral("Registre des impressions %1 inutilisable : %2. Les commandes sont toujours imprimées, mais après un redémarrage certains tickets pourraient sortir deux fois.").arg(file, error); }
    // aside is the name the damaged log was moved to. The text says a new log was started and that
    // reprints may occur.
    QString registreImpressionsEndommage(const QString& file, const QString& aside) const override { return QStringLiteral("Registre des impressions %1 endommagé : il a été mis de côté sous %2 et un nouveau registre a été commencé. Certains tickets déjà imprimés pourraient sortir à nouveau.").arg(file, aside); }
    QString boutiqueNonConfiguree() const override { return QStringLiteral("Boutique non configurée"); }

    // Dashboard screen, its panels and side menu
    QString commandesDuJour(const QString& date) const override { return QStringLiteral("Commandes du jour — %1").arg(date); }
    // This is the non-today form of commandesDuJour. Both take a date the caller has already
    // formatted.
    QString commandesDu(const QString& date) const override { return QStringLiteral("Commandes du %1").arg(date); }
    QString erreurBoutique(const QString& error) const override { return QStringLiteral("Boutique : %1").arg(error); }
    // The quoted customer-facing text matches the one in fermerAujourdhuiTexte at 239. Keep the
    // two quotations identical.
    QString bandeauFermeAujourdhui() const override { return QStringLiteral("Commandes fermées pour aujourd'hui — les clients voient « Fermé pour aujourd'hui, revenez demain ». Réouverture automatique demain."); }
    QString bandeauAucuneImprimante() const override { return QStringLiteral("Aucune imprimante configurée : les commandes ne sont pas imprimées."); }
    QString renseignezBoutique() const override { return QStringLiteral("Renseignez l'URL de la boutique et la clé de sécurité du module Brevalo."); }
    QString etatMisAJour(const QString& state) const override { return QStringLiteral("État mis à jour : %1").arg(state); }
    QString changementEtatImpossible(const QString& error) const override { return QStringLiteral("Changement d'état impossible : %1").arg(error); }
    QString emailDejaEnvoyeTitre() const override { return QStringLiteral("Email déjà envoyé"); }
    // This takes the reference and the earlier send time in that order and asks whether to resend.
    // It pairs with the annuler and renvoyer buttons below.
    QString emailDejaEnvoyeTexte(const QString& reference, const QString& sentOn) const override { return QStringLiteral("L'email « commande prête » de la commande #%1 a déjà été envoyé le %2. Le renvoyer ?").arg(reference, sentOn); }
    QString annuler() const override { return QStringLiteral("Annuler"); }
    QString renvoyer() const override { return QStringLiteral("Renvoyer"); }
    // email and lang fill %1 and %2 in one pass. lang is shown in parentheses after the address.
    QString envoyeA(const QString& email, const QString& lang) const override { return QStringLiteral("Email « commande prête » envoyé à %1 (%2)").arg(email, lang); }
    QString envoiImpossible(const QString& error) const override { return QStringLiteral("Envoi impossible : %1").arg(error); }
    QString smsImpossible(const QString& error) const override { return QStringLiteral("SMS impossible : %1").arg(error); }
    QString appelImpossible(const QString& error) const override { return QStringLiteral("Appel impossible : %1").arg(error); }
    QString ticketImprime(const QString& reference) const override { return QStringLiteral("Ticket #%1 imprimé").arg(reference); }
    // This uses the same '#'+reference layout as ticketImprime. status describes what the printer
    // reported after the send.
    QString ticketEnvoyeMaisErreur(const QString& reference, const QString& status) const override { return QStringLiteral("Ticket #%1 envoyé, mais : %2").arg(reference, status); }
    QString impressionImpossible(const QString& error) const override { return QStringLiteral("Impression impossible : %1").arg(error); }
    QString fermerAujourdhuiTitre() const override { return QStringLiteral("Fermer les commandes pour aujourd'hui ?"); }
    // This explains the effect of closing before confirmation: customers are blocked until the
    // automatic reopening the next day.
    QString fermerAujourdhuiTexte() const override { return QStringLiteral("Les clients verront « Fermé pour aujourd'hui, revenez demain » dans leur langue et ne pourront plus commander. Les commandes rouvriront automatiquement demain."); }
    QString fermerPourAujourdhui() const override { return QStringLiteral("Fermer pour aujourd'hui"); }
    QString commandesRouvertes() const override { return QStringLiteral("Commandes rouvertes"); }
    QString commandesFermeesAujourdhui() const override { return QStringLiteral("Commandes fermées pour aujourd'hui"); }
    // This is the parameterised counterpart of ouvertureRefusee at 25. The caller's error follows
    // the colon.
    QString ouvertureModifImpossible(const QString& error) const override { return QStringLiteral("Impossible de modifier l'ouverture : %1").arg(error); }
    QString choisirDate() const override { return QStringLiteral("Choisir la date"); }
    QString actualiser() const override { return QStringLiteral("Actualiser"); }
    QString menu() const override { return QStringLiteral("Menu"); }
    QString ok() const override { return QStringLiteral("OK"); }
    QString rouvrir() const override { return QStringLiteral("Rouvrir"); }
    QString reessayer() const override { return QStringLiteral("Réessayer"); }
    QString configurer() const override { return QStringLiteral("Configurer"); }
    QString configuration() const override { return QStringLiteral("Configuration"); }
    QString aucuneCommandeJournee() const override { return QStringLiteral("Aucune commande pour cette journée."); }
    // "À imprimer" and "Imprimées" label the two groups of orders, not yet printed and already
    // printed.
    QString aImprimer() const override { return QStringLiteral("À imprimer"); }
    QString imprimees() const override { return QStringLiteral("Imprimées"); }
    QString aucuneImprimanteCourt() const override { return QStringLiteral("Aucune imprimante"); }
    QString impressionAutoDesactivee() const override { return QStringLiteral("Impression auto désactivée"); }
    QString commandesOuvertes() const override { return QStringLiteral("Commandes ouvertes"); }
    QString fermeAujourdhui() const override { return QStringLiteral("Fermé aujourd'hui"); }
    // This is a long explanatory form for a control. The short state labels are commandesOuvertes
    // and fermeAujourdhui just above.
    QString bloquerCommandesAujourdhui() const override { return QStringLiteral("Bloquer ou débloquer les commandes pour aujourd'hui (réouverture automatique demain)"); }
    // The trailing space lets a formatted amount follow directly.
    QString totalPrefixe() const override { return QStringLiteral("Total : "); }
    QString testImpression() const override { return QStringLiteral("Test impression"); }
    QString aPropos() const override { return QStringLiteral("À propos"); }
    // The version number here also appears in versionApplication at 333. They are separate
    // literals, so both must be edited together.
    QString versionMenu() const override { return QStringLiteral("Version 1.2.7 — Talvenor"); }
    QString droitsMenu() const override { return QStringLiteral("© 2026 Talvenor — tous droits réservés"); }

    // Settings screen
    QString sectionBoutique() const override { return QStringLiteral("Boutique"); }
    QString urlBoutique() const override { return QStringLiteral("URL de la boutique"); }
    // Both example URLs end in a slash, and the second shows a shop in a subfolder.
    QString aideUrl() const override { return QStringLiteral("Ex. https://www.maboutique.fr/ ou https://www.maboutique.fr/sous-dossier/ (affichée dans la config. du module)"); }
    QString cleSecurite() const override { return QStringLiteral("Clé de sécurité"); }
    // This tells the user the key may already be carried as key=… inside the URL.
    QString aideCle() const override { return QStringLiteral("Facultatif si l'URL contient déjà key=…"); }
    QString actualisationSecondes() const override { return QStringLiteral("Actualisation des commandes (secondes)"); }
    // This only states the range and default to the user. This method enforces nothing.
    QString aideActualisation() const override { return QStringLiteral("Entre 10 et 3600 — 30 conseillé"); }
    QString testerBoutique() const override { return QStringLiteral("Tester la boutique"); }
    QString impressionAuto() const override { return QStringLiteral("Impression auto"); }
    QString impressionAutoDetail() const override { return QStringLiteral("Imprime automatiquement chaque nouvelle commande"); }
    QString sonNouvelleCommande() const override { return QStringLiteral("Son nouvelle commande"); }
    // This tells the user the volume follows the system setting and not an in-app control.
    QString sonNouvelleCommandeDetail() const override { return QStringLiteral("Sonnerie à l'arrivée d'une commande (volume de Windows)"); }
    QString testerSon() const override { return QStringLiteral("Tester le son"); }
    QString ecranVeille() const override { return QStringLiteral("Écran de veille"); }
    QString ecranVeilleDetail() const override { return QStringLiteral("Après un moment sans activité, le logo se promène sur l'écran ; une nouvelle commande ou un contact le fait disparaître"); }
    QString veilleApres() const override { return QStringLiteral("Veille après (minutes)"); }
    // As with aideActualisation, this is only text. The limits are not checked here.
    QString aideVeille() const override { return QStringLiteral("Entre 1 et 120 — 5 par défaut"); }
    QString demarrerAvecOrdinateur() const override { return QStringLiteral("Démarrer avec cet ordinateur"); }
    QString demarrerAvecOrdinateurDetail() const override { return QStringLiteral("Brevalo s'ouvre tout seul à l'ouverture de la session, par exemple après une coupure de courant"); }
    // The caller's error is appended after the colon.
    QString demarrageAutoImpossible(const QString& error) const override { return QStringLiteral("Démarrage automatique impossible : %1").arg(error); }
    QString langue() const override { return QStringLiteral("Langue"); }
    QString enregistrer() const override { return QStringLiteral("Enregistrer"); }
    QString sectionImprimante() const override { return QStringLiteral("Imprimante"); }
    QString aucuneImprimanteConfiguree() const override { return QStringLiteral("Aucune imprimante configurée"); }
    QString imprimanteReseauOuPc() const override { return QStringLiteral("Imprimante réseau ou installée sur ce PC"); }
    QString configurerImprimante() const override { return QStringLiteral("Configurer une imprimante"); }
    QString changerImprimante() const override { return QStringLiteral("Changer d'imprimante"); }
    QString testerLaConnexion() const override { return QStringLiteral("Tester la connexion"); }
    QString parametresEnregistres() const override { return QStringLiteral("Paramètres enregistrés"); }
    // This states that nothing was saved because the credential store could not keep the key. The
    // store's error goes in the parentheses.
    QString cleNonEnregistree(const QString& error) const override { return QStringLiteral("Rien n'a été enregistré : le coffre des identifiants ne peut pas garder la clé de sécurité (%1)").arg(error); }
    QString enregistrementImpossible(const QString& error) const override { return QStringLiteral("Enregistrement impossible : %1").arg(error); }
    // shop, date and time fill %1, %2 and %3 in one pass. Date and time are separated by a single
    // space inside the parentheses.
    QString connecteA(const QString& shop, const QString& date, const QString& time) const override { return QStringLiteral("Connecté à %1 (date serveur : %2 %3).").arg(shop, date, time); }
    // The leading space lets this fragment be appended after the sentence from connecteA.
    // moduleDesactive, heuresOuvertureDesactivees and pensezEnregistrer start with a space for the
    // same reason.
    QString moduleServeur(const QString& name, const QString& version) const override { return QStringLiteral(" Module : %1 %2.").arg(name, version); }
    QString moduleDesactive() const override { return QStringLiteral(" Attention : le module est désactivé dans PrestaShop."); }
    QString heuresOuvertureDesactivees() const override { return QStringLiteral(" Heures d'ouverture désactivées : commandes sans heure de retrait."); }
    QString pensezEnregistrer() const override { return QStringLiteral(" Pensez à enregistrer."); }
    QString erreurSon(const QString& error) const override { return QStringLiteral("Son impossible : %1").arg(error); }
    // There are two success texts, one for a system printer and one for a printer that answered
    // without status. connexionOk below carries an actual status.
    QString joignableWindows() const override { return QStringLiteral("Imprimante joignable (Windows)."); }
    QString joignableSansEtat() const override { return QStringLiteral("Imprimante joignable (pas de réponse d'état)."); }
    QString connexionOk(const QString& status) const override { return QStringLiteral("Connexion OK — %1").arg(status); }
    QString connexionImpossible(const QString& error) const override { return QStringLiteral("Connexion impossible : %1").arg(error); }
    // The saved printer's name is wrapped in guillemets.
    QString imprimanteEnregistree(const QString& name) const override { return QStringLiteral("Imprimante « %1 » enregistrée").arg(name); }
    // The text is identical to retourEtape at 107, but this is a separate key.
    QString retour() const override { return QStringLiteral("Retour"); }

    // Print test screen
    QString touchezConfigurer() const override { return QStringLiteral("Touchez « Configurer » pour lancer l'assistant"); }
    QString changer() const override { return QStringLiteral("Changer"); }
    QString ticketDeCaisse() const override { return QStringLiteral("Ticket de caisse"); }
    QString imprimerLeTicket() const override { return QStringLiteral("Imprimer le ticket"); }
    // This uses three ASCII dots, while impressionPageTest at 149 uses the single ellipsis
    // character.
    QString impressionEnCours() const override { return QStringLiteral("Impression..."); }
    QString pageDeTest() const override { return QStringLiteral("Page de test"); }
    QString testerConnexionCourt() const override { return QStringLiteral("Tester connexion"); }
    QString configurezDabord() const override { return QStringLiteral("Configurez d'abord une imprimante."); }
    // These four lines combine an action label with an outcome. For example,
    // succesAvecEtat("Connexion OK", "Prête") gives "Connexion OK — Prête" and etProbleme("Ticket
    // imprimé", "capot ouvert") gives "Ticket imprimé, mais : capot ouvert".
    QString succesTransmisWindows(const QString& label) const override { return QStringLiteral("%1 (transmis à Windows)").arg(label); }
    QString succesSansEtat(const QString& label) const override { return QStringLiteral("%1 (l'imprimante n'a pas renvoyé son état)").arg(label); }
    QString etProbleme(const QString& label, const QString& status) const override { return QStringLiteral("%1, mais : %2").arg(label, status); }
    QString succesAvecEtat(const QString& label, const QString& status) const override { return QStringLiteral("%1 — %2").arg(label, status); }
    // This reads naturally with nomTestConnexion or nomImpression as the name. For example,
    // ("Impression", "hors ligne") gives "Impression : hors ligne".
    QString actionErreur(const QString& name, const QString& error) const override { return QStringLiteral("%1 : %2").arg(name, error); }
    // connexionReussie, pageTestEnvoyee and ticketImprimeCourt are short success labels that fit
    // the label slot of the composers above.
    QString connexionReussie() const override { return QStringLiteral("Connexion OK"); }
    QString pageTestEnvoyee() const override { return QStringLiteral("Page de test envoyée"); }
    QString ticketImprimeCourt() const override { return QStringLiteral("Ticket imprimé"); }
    QString nomTestConnexion() const override { return QStringLiteral("Test connexion"); }
    QString nomImpression() const override { return QStringLiteral("Impression"); }

    // About screen
    QString versionApplication() const override { return QStringLiteral("Version 1.2.7"); }
    // This one-line description appears on the about screen, separate from sloganAccueil.
    QString descriptionApplication() const override { return QStringLiteral("Impression automatique des commandes PrestaShop"); }
    QString editeur() const override { return QStringLiteral("Éditeur"); }
    QString editeurDetail() const override { return QStringLiteral("Éditeur du module PrestaShop, de l'application et du logiciel Windows"); }
    QString siteDetail() const override { return QStringLiteral("Documentation, téléchargements et assistance"); }
    QString droitsAuteur() const override { return QStringLiteral("Droits d'auteur"); }
    // The legal texts from here to 342 are fixed sentences with no parameters.
    QString mentionDroits() const override { return QStringLiteral("© 2026 Talvenor. Brevalo, son module PrestaShop et leurs logos sont la propriété de Talvenor."); }
    QString mentionLicence() const override { return QStringLiteral("Ce logiciel est concédé sous licence aux boutiques qui utilisent le module Brevalo ; toute copie, modification ou redistribution sans l'accord écrit de Talvenor est interdite."); }
    // This states how customer data is handled. If the code's behaviour changes, this sentence has
    // to change with it.
    QString mentionDonnees() const override { return QStringLiteral("Les commandes et les coordonnées des clients restent entre la boutique et ce poste : Brevalo ne les envoie à aucun autre service."); }
    QString mentionComposants() const override { return QStringLiteral("Brevalo utilise des composants libres publiés sous leurs propres licences, dont la liste et les textes figurent ci-dessous."); }
    QString mentionMarques() const override { return QStringLiteral("PrestaShop, Android, iOS et Windows sont des marques de leurs propriétaires respectifs."); }
    QString licencesTiers() const override { return QStringLiteral("Licences des composants tiers"); }
    // The address is inserted verbatim. No shortening or escaping is done.
    QString impossibleOuvrir(const QString& address) const override { return QStringLiteral("Impossible d'ouvrir %1").arg(address); }
    // This returns a multi-line sample ticket built only from literals. Changing ticketTotal or
    // other ticket* labels does not change it.
    QString ticketExemple() const override
    {
        // The adjacent literals are joined by the compiler into one literal. Every line but the
        // last ends in \n. The sample amounts add up, since 8.50 + 4.00 = 12.50, which matches the
        // TOTAL line, and the sample uses "Paiement" where ticketReglement uses "Règlement".
        return QStringLiteral("Boutique Brevalo\n"
                              "Commande #BV-20260910-001\n"
                              "Date : 10/09/2026 14:32\n"
                              "Retrait : 14:45\n"
                              "Client : Lucien Ferrand\n"
                              "\n"
                              "Produits :\n"
                              "1x Pizza Margherita    8.50\n"
                              "2x Coca-Cola           4.00\n"
                              "\n"
                              "TOTAL : 12.50\n"
                              "Paiement : Carte\n"
                              "Merci de votre commande !");
    }
};

} // namespace brevalo
