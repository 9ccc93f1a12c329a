// A real OpenID provider on loopback for the sign-in tests: one public native client
// "orvena-live-app" with the loopback redirect URIs of ports 51000-51009, the "/connect/..."
// endpoint paths, refresh tokens for offline_access and a "/signed-out" page. Sign-in and
// consent are approved at once. Every request and grant is logged; GET /_log lists them.
//
//   node provider.mjs [port]      prints "port N" once it listens
import http from 'node:http';
import Provider from 'oidc-provider';

const requestedPort = Number(process.argv[2] ?? 0);
const clientId = 'orvena-live-app';
const accountId = '4711';
const log = [];

function record(entry) {
  log.push(entry);
  process.stderr.write(`${JSON.stringify(entry)}\n`);
}

function payloadOf(jwt) {
  try {
    return JSON.parse(Buffer.from(jwt.split('.')[1], 'base64url').toString('utf8'));
  } catch {
    return {};
  }
}

const server = http.createServer();
server.listen(requestedPort, '127.0.0.1', () => {
  const { port } = server.address();
  const issuer = `http://127.0.0.1:${port}`;
  const redirectUris = [];
  for (let p = 51000; p <= 51009; p += 1) redirectUris.push(`http://127.0.0.1:${p}/callback`);

  const provider = new Provider(issuer, {
    clients: [{
      client_id: clientId,
      application_type: 'native',
      token_endpoint_auth_method: 'none',
      grant_types: ['authorization_code', 'refresh_token'],
      response_types: ['code'],
      redirect_uris: redirectUris,
      post_logout_redirect_uris: [`${issuer}/signed-out`],
    }],
    scopes: ['openid', 'offline_access', 'app-api-gateway'],
    routes: {
      authorization: '/connect/authorize',
      token: '/connect/token',
      revocation: '/connect/revocation',
      end_session: '/connect/logout',
    },
    pkce: { required: () => true },
    features: {
      devInteractions: { enabled: false },
      revocation: { enabled: true },
      rpInitiatedLogout: {
        enabled: true,
        // The sign-out is confirmed at once.
        logoutSource: async (ctx, form) => {
          ctx.body = `<!doctype html><html><body>${form.replace('</form>', '<input type="hidden" name="logout" value="yes"/></form>')}`
            + '<script>document.forms[0].submit()</script></body></html>';
        },
      },
    },
    cookies: { keys: ['viza-oidc-provider-test-cookies'] },
    findAccount: async (_ctx, id) => ({ accountId: id, claims: async () => ({ sub: id }) }),
    ttl: { AccessToken: 3600, IdToken: 3600, RefreshToken: 86400 },
    interactions: { url: (_ctx, interaction) => `/interaction/${interaction.uid}` },
  });
  provider.proxy = false;

  provider.on('grant.success', (ctx) => {
    const body = ctx.body ?? {};
    record({
      event: 'grant.success',
      grant_type: ctx.oidc.params.grant_type,
      code_verifier: ctx.oidc.params.code_verifier ? 'sent' : 'absent',
      refresh_token_issued: Boolean(body.refresh_token),
      id_token_nonce: body.id_token ? (payloadOf(body.id_token).nonce ?? null) : null,
    });
  });
  provider.on('grant.error', (ctx, error) => {
    record({ event: 'grant.error', grant_type: ctx.oidc?.params?.grant_type, error: error.error ?? String(error) });
  });
  provider.on('revocation.error', (_ctx, error) => record({ event: 'revocation.error', error: error.error }));
  provider.on('end_session.success', () => record({ event: 'end_session.success' }));

  const providerCallback = provider.callback();

  async function interaction(req, res) {
    const details = await provider.interactionDetails(req, res);
    const { prompt, params } = details;
    let result;
    if (prompt.name === 'login') {
      result = { login: { accountId } };
    } else {
      // Consent to everything the native client asked for.
      const grant = details.grantId ? await provider.Grant.find(details.grantId)
        : new provider.Grant({ accountId: details.session.accountId, clientId: params.client_id });
      if (prompt.details.missingOIDCScope) grant.addOIDCScope(prompt.details.missingOIDCScope.join(' '));
      if (prompt.details.missingOIDCClaims) grant.addOIDCClaims(prompt.details.missingOIDCClaims);
      for (const [indicator, scopes] of Object.entries(prompt.details.missingResourceScopes ?? {})) {
        grant.addResourceScope(indicator, scopes.join(' '));
      }
      result = { consent: { grantId: await grant.save() } };
    }
    record({ event: 'interaction', prompt: prompt.name });
    await provider.interactionFinished(req, res, result, { mergeWithLastSubmission: true });
  }

  server.on('request', (req, res) => {
    const url = new URL(req.url, issuer);
    record({ event: 'request', method: req.method, path: url.pathname, query: url.search.slice(1) });
    res.on('finish', () => record({ event: 'response', path: url.pathname, status: res.statusCode }));
    if (url.pathname === '/_log') {
      res.setHeader('Content-Type', 'application/json');
      res.end(JSON.stringify({ requests: log }));
      return;
    }
    if (url.pathname === '/signed-out') {
      res.setHeader('Content-Type', 'text/html; charset=utf-8');
      res.end('<!doctype html><html><body><p>Signed out.</p></body></html>');
      return;
    }
    // A native app asking for offline_access has consented to it by asking: the provider
    // would otherwise drop the scope unless the request also carried prompt=consent.
    if (url.pathname === '/connect/authorize' && (url.searchParams.get('scope') ?? '').split(' ').includes('offline_access')
        && !url.searchParams.has('prompt')) {
      url.searchParams.set('prompt', 'consent');
      req.url = `${url.pathname}?${url.searchParams}`;
    }
    if (url.pathname.startsWith('/interaction/')) {
      interaction(req, res).catch((error) => {
        record({ event: 'interaction.error', error: String(error) });
        res.statusCode = 500;
        res.end(String(error));
      });
      return;
    }
    providerCallback(req, res);
  });
  process.stdout.write(`port ${port}\n`);
});
