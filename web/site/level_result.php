<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'">
<meta name="referrer" content="no-referrer">
<title>Zorvik</title>
<link rel="icon" href="icon.svg" type="image/svg+xml">
<link rel="stylesheet" href="result.css">
<script src="result-texts.js" defer></script>
<script src="result.js" defer></script>
</head>
<body>
<main id="page">
  <h1 id="heading">Zorvik</h1>
  <section id="panel" hidden>
    <div id="letter"></div>
    <h2 id="title" hidden></h2>
    <p id="comment"></p>
  </section>
  <p id="score" hidden></p>
  <p id="name" hidden></p>
  <p id="message" role="alert" hidden></p>
  <p id="raw" hidden></p>
  <a id="play" href="./">Play</a>
</main>
<noscript><p class="plain">This page shows a Zorvik result; it needs JavaScript.</p></noscript>
</body>
</html>
